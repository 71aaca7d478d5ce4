// hexbloom: the game in a window, or a script run headless.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/GameClient.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "app/WindowScriptHost.h"
#include "platform/PrefStore.h"
#include "platform/UI.h"
#include "platform/audio/AudioDevice.h"
#include "platform/text/Font.h"
#include "prefs/Prefs.h"
#include "scenes/Scenes.h"

#ifdef HEXBLOOM_HAS_DESKTOP
#include "platform/desktop/DesktopLoop.h"
#include "platform/desktop/Window.h"
#endif

namespace hb {
namespace {

using Clock = std::chrono::steady_clock;

// Start-up phases for --timings, in milliseconds since the process started.
class Timings {
  public:
    explicit Timings(bool on) : on_(on), start_(Clock::now()), last_(start_) {}
    void Mark(const char* phase) {
        if (!on_) return;
        const auto now = Clock::now();
        const double total = std::chrono::duration<double, std::milli>(now - start_).count();
        const double step = std::chrono::duration<double, std::milli>(now - last_).count();
        std::fprintf(stderr, "timings: %-22s %7.1f ms  (+%.1f)\n", phase, total, step);
        last_ = now;
    }

  private:
    bool on_;
    Clock::time_point start_, last_;
};

// The preference store: the file store when playing (or wherever --prefs says), memory
// only for a script run without --prefs. A damaged file is kept aside and said once.
std::unique_ptr<PrefStore> OpenPrefs(const Options& o) {
    if (PrefsInMemory(o)) return std::make_unique<MemoryPrefStore>();
    std::string notice;
    auto store =
        FilePrefStore::Open(o.prefsPath.empty() ? DefaultPrefsPath() : o.prefsPath, &notice);
    if (!notice.empty()) std::fprintf(stderr, "hexbloom: %s\n", notice.c_str());
    return store;
}

// Runs the script of --script (a file, or standard input for "-"), headless when `host`
// is null.
int RunScriptOption(const Options& o, Engine& engine, ScriptHost* host) {
    ScriptOptions so;
    if (o.seed) {
        so.seed = *o.seed;
        so.seedGiven = true;
    }
    if (o.script == "-") return RunScript(engine, std::cin, so, std::cout, std::cerr, host);
    std::ifstream in(o.script);
    if (!in) {
        std::fprintf(stderr, "hexbloom: cannot read script '%s'\n", o.script.c_str());
        return 2;
    }
    return RunScript(engine, in, so, std::cout, std::cerr, host);
}

#ifdef HEXBLOOM_HAS_DESKTOP
int RunWindowed(const Options& o, Engine& engine, Timings& timings) {
    // Font parsing and the scene's meshes and clips do not need the window: make them while
    // the window system and GL start up.
    Font font;
    std::string fontError;
    bool fontOk = false;
    std::thread prepare([&] {
        fontOk = font.LoadDefault(&fontError);
        scenes::PrepareAssets();
    });

    Window window;
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    std::string error;
    const bool opened = window.Open(wo, &error);
    timings.Mark("window and context");
    prepare.join();
    if (!opened) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!fontOk) {
        std::fprintf(stderr, "hexbloom: %s\n", fontError.c_str());
        return 1;
    }
    timings.Mark("renderer and font");

    std::unique_ptr<AudioDevice> audio = AudioDevice::OpenAsync();
    engine.SetAudio(audio.get());
    timings.Mark("audio");

    GameClient client(engine, &font, audio.get());
    if (!o.script.empty()) {
        WindowScriptHost host(window, client);
        const int rc = RunScriptOption(o, engine, &host);
        engine.SetAudio(nullptr);
        return rc;
    }

    if (o.level) prefs::SetLevelSelected(*o.level);
    // A new board every launch, unless a seed asks for a particular one.
    engine.random().Seed(o.seed ? *o.seed : std::random_device{}());
    engine.SetScreenSize(window.Viewport().width, window.Viewport().height);
    // A launch opens on the first scene of the build list (the intro); --level goes
    // straight into a game.
    engine.LoadSceneNow(o.level ? scenes::kSampleScene : engine.buildList().front().name);
    timings.Mark("scene");

    LoopOptions lo;
    lo.screenshotPath = o.screenshot;
    lo.screenshotAfter = o.screenshotAfter;
    lo.onPhase = [&](const char* phase) { timings.Mark(phase); };
    lo.reportFrames = o.timings;
    const int rc = RunDesktopLoop(window, client, lo);
    engine.SetAudio(nullptr);
    return rc;
}
#endif

int Main(int argc, char** argv) {
    Timings timings(false);
    Options o;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!ParseOptions(args, &o, &error)) {
        std::fprintf(stderr, "hexbloom: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("hexbloom %s\n", HEXBLOOM_VERSION);
        return 0;
    }
    timings = Timings(o.timings);

    Engine engine;
    engine.SetBuildList(scenes::BuildList());
    UISystem::Install(engine);
    std::unique_ptr<PrefStore> store = OpenPrefs(o);
    engine.SetPrefs(store.get());
    timings.Mark("engine");

    int rc = 0;
    if (o.headless) {
        rc = RunScriptOption(o, engine, nullptr);
    } else {
#ifdef HEXBLOOM_HAS_DESKTOP
        rc = RunWindowed(o, engine, timings);
#else
        std::fprintf(stderr, "hexbloom: this build has no window backend; use --headless\n");
        rc = 1;
#endif
    }
    engine.SetPrefs(nullptr);
    return rc;
}

}  // namespace
}  // namespace hb

int main(int argc, char** argv) {
    return hb::Main(argc, argv);
}
