#include "app/WindowScriptHost.h"

#include <cerrno>
#include <cstring>

#include "app/ScriptParser.h"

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
        // The PNG writer's failed open leaves the system's reason behind.
        const int err = errno;
        *error = "cannot write screenshot '" + script::Printable(path, 200) +
                 "': " + script::Printable(std::strerror(err), 200);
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
