// Runs a script against the engine: scripted input through the real frame loop, state
// dumps and checks. The same script with the same seed prints the same bytes every time,
// which is what makes a script a replay, a puzzle layout or a bug report.
//
// Exit codes: 0 the script ran to its end and every `expect` held; 1 an `expect` failed;
// 2 the script is wrong (the message on `err` names the line: "script:LINE: ..."); 128 + N
// the run was stopped by signal N (SIGINT, SIGTERM) after the frame it arrived in.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/StateDump.h"
#include "platform/Engine.h"

namespace hb {

// What a backend adds to a scripted run. Headless runs have none.
struct ScriptHost {
    virtual ~ScriptHost() = default;
    // After every frame the script runs: a window backend presents it.
    virtual void AfterFrame(Engine&) {}
    // The size of the backend's own viewport in pixels, which then wins over the script's
    // `screen`, so a window shows the frames it presents at its own size; 0: none.
    virtual int ViewportWidth() const { return 0; }
    virtual int ViewportHeight() const { return 0; }
    virtual bool Screenshot(Engine&, const std::string& path, bool wholeWindow,
                            std::string* error) {
        (void)path;
        (void)wholeWindow;
        *error = "screenshots need the window backend (run without --headless)";
        return false;
    }
};

struct ScriptOptions {
    uint64_t seed = 1;
    bool seedGiven = false;
    // Tells the test ad service what to do next ("complete", "skip", "fail-load",
    // "fail-show"); false with `error` set when it cannot. Unset: the build has no test
    // ad service, and `ad` is a script error.
    std::function<bool(const std::string& outcome, std::string* error)> setAdOutcome;
    // The stop signal caught so far, or 0; checked after every frame and every command.
    std::function<int()> stopSignal;
};

// Points `ad` at the engine's test ad service.
void UseTestAds(Engine& engine, ScriptOptions* options);

// Runs the script against `engine`, which is already set up with the build list, the
// preference store and the audio device. Dumps go to `out`, mistakes to `err`. Returns
// the exit code.
int RunScript(Engine& engine, std::istream& script, const ScriptOptions& options, std::ostream& out,
              std::ostream& err, ScriptHost* host = nullptr);

}  // namespace hb
