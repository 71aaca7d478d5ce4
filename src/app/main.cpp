// hexbloom: the game in a window, or a script run headless.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/GameClient.h"
#include "app/Options.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "app/SolveCommand.h"
#include "app/Signals.h"
#include "app/WindowScriptHost.h"
#include "game/Daily.h"
#include "platform/PrefStore.h"
#include "platform/Printable.h"
#include "platform/TestAdService.h"
#include "platform/UI.h"
#include "platform/audio/AudioDevice.h"
#include "platform/text/Font.h"
#include "prefs/Prefs.h"
#include "scenes/Icon.h"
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
// only for a script run without --prefs. A damaged file is kept aside and said once; a save
// that fails is said once per cause (the window shows both too).
std::unique_ptr<PrefStore> OpenPrefs(const Options& o) {
    if (PrefsInMemory(o)) return std::make_unique<MemoryPrefStore>();
    std::string notice;
    auto store = o.prefsPath.empty()
                     ? FilePrefStore::Open(DefaultPrefsPath(), &notice, DefaultPrefsRoot())
                     : FilePrefStore::Open(o.prefsPath, &notice);
    if (!notice.empty()) std::fprintf(stderr, "hexbloom: %s\n", notice.c_str());
    store->onSaveFailure = [](const std::string& line) {
        std::fprintf(stderr,
                     "hexbloom: %s; keeping the values in memory and trying again at the "
                     "next change\n",
                     line.c_str());
    };
    store->onNotice = [](const std::string& line) {
        std::fprintf(stderr, "hexbloom: %s\n", line.c_str());
    };
    return store;
}

// The system's reason, as it goes into a message.
std::string ErrnoText() {
    return Printable(std::strerror(errno));
}

// Why a file cannot be written at `path` (without creating it), or "".
std::string UnwritableReason(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "it is a folder";
        return access(path.c_str(), W_OK) == 0 ? "" : ErrnoText();
    }
    if (errno != ENOENT) return ErrnoText();
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    if (stat(dir.c_str(), &st) != 0) return "folder " + dir + ": " + ErrnoText();
    if (!S_ISDIR(st.st_mode)) return dir + " is not a folder";
    return access(dir.c_str(), W_OK) == 0 ? "" : "folder " + dir + ": " + ErrnoText();
}

// Why the script file cannot be read, or "".
std::string UnreadableReason(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return ErrnoText();
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ErrnoText();
    close(fd);
    return "";
}

// Mistakes in the command line that only the system can spot, found before anything starts.
bool CheckPaths(const Options& o, std::string* error) {
    if (!o.prefsPath.empty()) {
        if (const std::string why = PrefsPathProblem(o.prefsPath); !why.empty()) {
            *error = "--prefs " + script::Printable(o.prefsPath, 200) + ": " + Printable(why);
            return false;
        }
    }
    if (!o.script.empty() && o.script != "-") {
        if (const std::string why = UnreadableReason(o.script); !why.empty()) {
            *error =
                "cannot read script " + script::Printable(o.script, 200) + ": " + Printable(why);
            return false;
        }
    }
    if (!o.screenshot.empty()) {
        if (const std::string why = UnwritableReason(o.screenshot); !why.empty()) {
            *error = "cannot write screenshot " + script::Printable(o.screenshot, 200) + ": " +
                     Printable(why);
            return false;
        }
    }
    return true;
}

// Runs the script of --script (a file, or standard input for "-"), headless when `host`
// is null.
int RunScriptOption(const Options& o, Engine& engine, ScriptHost* host) {
    ScriptOptions so;
    UseTestAds(engine, &so);
    if (o.seed) {
        so.seed = *o.seed;
        so.seedGiven = true;
    }
    so.stopSignal = StopSignal;
    if (o.script == "-") return RunScript(engine, std::cin, so, std::cout, std::cerr, host);
    std::ifstream in(o.script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "hexbloom: cannot read script %s: %s\n",
                     script::Printable(o.script, 200).c_str(), ErrnoText().c_str());
        return 2;
    }
    return RunScript(engine, in, so, std::cout, std::cerr, host);
}

#ifdef HEXBLOOM_HAS_DESKTOP
// A stop signal closes the game the way the window's close button does: after the frame.
class StoppableClient : public GameClient {
  public:
    using GameClient::GameClient;
    bool QuitRequested() const override { return GameClient::QuitRequested() || StopSignal() != 0; }
};

int RunWindowed(const Options& o, Engine& engine, Timings& timings) {
    // Font parsing and the scene's meshes and clips do not need the window: make them while
    // the window system and GL start up.
    Font font;
    std::string fontError;
    bool fontOk = false;
    std::vector<WindowIcon> icons;
    std::thread prepare([&] {
        fontOk = font.LoadDefault(&fontError);
        scenes::PrepareAssets();
        for (int size : {16, 32, 48, 64, 128})
            icons.push_back({size, size, scenes::DrawIcon(size)});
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
    window.SetIcon(icons);
    if (!fontOk) {
        std::fprintf(stderr, "hexbloom: %s\n", fontError.c_str());
        return 1;
    }
    timings.Mark("renderer and font");

    std::unique_ptr<AudioDevice> audio = AudioDevice::OpenAsync();
    engine.SetAudio(audio.get());
    timings.Mark("audio");

    StoppableClient client(engine, &font, audio.get());
    engine.shareHook = [&window](const std::string& text) { window.SetClipboard(text); };
    if (!o.script.empty()) {
        WindowScriptHost host(window, client);
        const int rc = RunScriptOption(o, engine, &host);
        engine.SetAudio(nullptr);
        engine.shareHook = nullptr;
        return rc;
    }

    // Played by hand, a test ad is a card the player closes or skips.
    engine.testAds().showCard = true;
    // The shortcut into a game plays its mode for this run and leaves the stored choice alone.
    if (o.level) prefs::OverrideLevelSelected(*o.level);
    // The daily board straight away: today's, or the day asked for.
    if (o.daily) {
        const std::string date = o.dailyDate.empty() ? LocalDate() : o.dailyDate;
        CurrentDailyGame() = DailyGame{date, DailySeed(date)};
        prefs::OverrideLevelSelected(kDailyLevel);
    }
    // A new board every launch, unless a seed asks for a particular one.
    engine.random().Seed(o.seed ? *o.seed : std::random_device{}());
    engine.SetScreenSize(window.Viewport().width, window.Viewport().height);
    // A launch opens on the first scene of the build list (the intro); --level goes
    // straight into a game.
    engine.LoadSceneNow(o.level || o.daily ? scenes::kSampleScene
                                           : engine.buildList().front().name);
    timings.Mark("scene");

    LoopOptions lo;
    lo.screenshotPath = o.screenshot;
    lo.screenshotAfter = o.screenshotAfter;
    lo.onPhase = [&](const char* phase) { timings.Mark(phase); };
    lo.reportFrames = o.timings;
    const int rc = RunDesktopLoop(window, client, lo);
    engine.SetAudio(nullptr);
    engine.shareHook = nullptr;
    return rc;
}
#endif

int Main(int argc, char** argv) {
    Timings timings(false);
    Options o;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!ParseOptions(args, &o, &error)) {
        std::fprintf(stderr, "hexbloom: %s (try --help)\n", error.c_str());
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
    if (!CheckPaths(o, &error)) {
        std::fprintf(stderr, "hexbloom: %s (try --help)\n", error.c_str());
        return 2;
    }
    if (o.solve) return RunSolve(o, std::cout, std::cerr);
    timings = Timings(o.timings);
    CatchStopSignals(/*restartCalls=*/!o.headless);

    Engine engine;
    engine.SetBuildList(scenes::BuildList());
    UISystem::Install(engine);
    // Before the window and audio start: the store decides now whether the home folder
    // exists, before a library gets the chance to make one.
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
