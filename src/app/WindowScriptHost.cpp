#include "app/WindowScriptHost.h"

#ifdef HEXBLOOM_HAS_DESKTOP
#include "platform/desktop/Window.h"

namespace hb {

void WindowScriptHost::AfterFrame(Engine&) {
    window_.PollEvents();
    // Only frames that changed something are drawn again, as in play.
    if (client_.NeedsRedraw() || window_.TakeDamage()) {
        client_.BuildDrawList(list_);
        window_.Present(list_);
    }
}

bool WindowScriptHost::Screenshot(Engine&, const std::string& path, bool wholeWindow,
                                  std::string* error) {
    client_.BuildDrawList(list_);
    window_.Present(list_);
    if (!window_.SaveScreenshot(path, wholeWindow)) {
        *error = "cannot write screenshot '" + path + "'";
        return false;
    }
    return true;
}

int WindowScriptHost::ViewportWidth() const {
    return window_.Viewport().width;
}
int WindowScriptHost::ViewportHeight() const {
    return window_.Viewport().height;
}

}  // namespace hb
#endif
