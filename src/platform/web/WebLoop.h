// The browser's frame loop: one game frame per animation frame, drawn only when something
// changed, nothing at all while the page is hidden.
#pragma once

#include <functional>

#include "platform/Backend.h"
#include "platform/web/WebPage.h"

namespace hb {

// Longest dt the game ever sees, as on the desktop: after a stall (a busy phone, a
// debugger) the game jumps ahead this much at most.
inline constexpr double kWebMaxFrameDt = 0.1;
// The length of the first frame after the page is shown again: a normal frame, so the
// time the page spent hidden never reaches the game.
inline constexpr double kWebResumeDt = 1.0 / 60.0;

// Computes each frame's dt from the page's clock: the elapsed time, at most kWebMaxFrameDt,
// and a normal frame right after the page was shown again (or at the very first frame).
class WebClock {
  public:
    double Tick(double nowMs);
    // The page was hidden: the next Tick is a fresh start.
    void Freeze() { fresh_ = true; }

  private:
    double lastMs_ = 0;
    bool fresh_ = true;
};

struct WebLoopOptions {
    // Called once with "first frame" after the first picture is in the canvas.
    std::function<void(const char* phase)> onPhase;
    // Called after every frame the game runs (the page's screen-reader layer follows it).
    std::function<void()> afterFrame;
};

// Starts the loop and returns at once; the browser calls the frames from then on. `page`
// and `client` must live as long as the page (the program never frees them).
void StartWebLoop(WebPage& page, FrameClient& client, const WebLoopOptions& options);

}  // namespace hb
