// The desktop frame loop: samples input, runs the game's frame, draws only when something
// changed, and sleeps the rest of each frame away.
#pragma once

#include <functional>
#include <string>

#include "platform/Backend.h"
#include "platform/desktop/Window.h"

namespace hb {

struct LoopOptions {
    // > 0: every frame gets exactly this dt, whatever the clock says, so scripted runs are
    // the same on every machine. 0: real elapsed time, limited to kMaxFrameDt.
    double fixedStep = 0;
    // When set, after `screenshotAfter` seconds of game time (the sum of the dts handed to
    // the game) the current picture is written there as PNG and the loop returns 0
    // (1 when the file cannot be written).
    std::string screenshotPath;
    double screenshotAfter = 0;
    bool screenshotWholeWindow = false;
    // Called once with "first frame" after the first picture is on screen, so the program
    // can report how long start-up took.
    std::function<void(const char* phase)> onPhase;
    // On return, print to stderr how many frames were drawn, how many of them took longer
    // than a 60 Hz refresh, and how often the loop woke up.
    bool reportFrames = false;
};

// Longest the loop sleeps when the game says nothing is due: a safety net for game logic
// that polls in its frame without changing anything drawn.
inline constexpr double kMaxIdleSleep = 0.5;

// Longest dt the game ever sees: after a stall the game jumps ahead this much at most.
inline constexpr double kMaxFrameDt = 0.1;

// Runs until the window is closed or the game asks to quit (returns 0), or until the
// screenshot is taken. F11 switches full screen here; the game sees it in RawInput too.
int RunDesktopLoop(Window& window, FrameClient& client, const LoopOptions& options);

}  // namespace hb
