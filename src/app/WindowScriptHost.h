// Scripts in a window: every frame the script runs is shown, the script's screen is the
// window's 9:16 viewport, and `screenshot` writes what is on screen.
#pragma once

#include <string>

#include "app/GameClient.h"
#include "app/ScriptRunner.h"
#include "platform/DrawList.h"

namespace hb {

class Window;

class WindowScriptHost : public ScriptHost {
  public:
    WindowScriptHost(Window& window, GameClient& client) : window_(window), client_(client) {}
    void AfterFrame(Engine& engine) override;
    bool Screenshot(Engine& engine, const std::string& path, bool wholeWindow,
                    std::string* error) override;
    int ViewportWidth() const override;
    int ViewportHeight() const override;

  private:
    Window& window_;
    GameClient& client_;
    DrawList list_;
};

}  // namespace hb
