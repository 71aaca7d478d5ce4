// The browser's frame loop: one game frame per animation frame, drawn only when something
// changed (and at most every other one on a software WebGL), nothing at all while the page
// is hidden.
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
    // Held (a browser test reading the board and choosing its next touch): every frame
    // still runs, so touches are taken, but lasts no time, so the game's clock waits for
    // the test however slow the machine is; let go, frames are the time that passed again.
    void Hold(bool held) { held_ = held; }

  private:
    double lastMs_ = 0;
    bool fresh_ = true;
    bool held_ = false;
};

// How often a page draws at most while its WebGL fills pixels on the CPU (a browser with
// no GPU it will use): each picture there costs the browser over 30 ms of CPU whatever
// little changed (compositing the canvas, its raster threads waking and spinning for
// work), so the page draws every third animation frame of a 60 Hz display: 20 pictures a
// second, even ones, at about 1 core of such a machine instead of 1.4 at 30. The game
// itself still runs every animation frame, so touches are taken as soon as they come and
// every picture shows where things are at its own frame.
inline constexpr double kSoftwareGlDrawInterval = 1000.0 / 20.0;

// Whether a picture is due: always with no interval, else once the interval has passed
// since the last one (less a few milliseconds, as animation frames come a little early or
// late).
class DrawPacer {
  public:
    explicit DrawPacer(double intervalMs = 0) : intervalMs_(intervalMs) {}
    bool Due(double nowMs) const {
        return intervalMs_ <= 0 || !drawn_ || nowMs - lastMs_ >= intervalMs_ - kSlackMs;
    }
    void Drew(double nowMs) {
        drawn_ = true;
        lastMs_ = nowMs;
    }

  private:
    static constexpr double kSlackMs = 4;
    double intervalMs_;
    double lastMs_ = 0;
    bool drawn_ = false;
};

struct WebLoopOptions {
    // Called once with "first frame" after the first picture is in the canvas.
    std::function<void(const char* phase)> onPhase;
    // Called after every frame the game runs (the page's screen-reader layer follows it).
    std::function<void()> afterFrame;
    // Start-up work the first picture does not need: run once, in a task of its own right
    // after the first picture is up (so the browser shows it first). The clock starts
    // afresh after it, so the game's first moments play as they would have without it.
    std::function<void()> afterFirstFrame;
};

// Starts the loop and returns at once; the browser calls the frames from then on. `page`
// and `client` must live as long as the page (the program never frees them); so does the
// loop's clock, which is returned for the page's test hook that holds it.
WebClock& StartWebLoop(WebPage& page, FrameClient& client, const WebLoopOptions& options);

}  // namespace hb
