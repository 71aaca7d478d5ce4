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
    // Called once, right after the first picture is on screen: start-up work that the
    // first picture does not need, so that it does not wait behind it.
    std::function<void()> afterFirstFrame;
    // Called at every pass of the loop, after its frame: for work handed back by other
    // threads that must be finished on this one (the window system's calls).
    std::function<void()> eachPass;
    // On return, print to stderr how many frames were drawn, how many after the first took
    // longer than a 60 Hz refresh, the longest of them, how often the loop woke up, and the
    // pixels drawn in an average frame.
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
