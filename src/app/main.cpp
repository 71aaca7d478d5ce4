// hexbloom: the game in a window, or a script run headless.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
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

// When a phase off the main line of start-up began and ended.
struct Span {
    Clock::time_point begin, end;
    void Begin() { begin = Clock::now(); }
    void End() { end = Clock::now(); }
};

// Start-up phases for --timings, in milliseconds since the process started. Mark is for
// the main thread's phases as they end, one after the other; Report for a phase that ran
// on another thread alongside them, or after the first frame, told once it is over.
class Timings {
  public:
    explicit Timings(bool on) : on_(on), start_(Clock::now()), last_(start_) {}
    void Mark(const char* phase) {
        if (!on_) return;
        const auto now = Clock::now();
        Print(phase, now, now - last_);
        last_ = now;
    }
    void Report(const std::string& phase, const Span& span) const {
        if (on_) Print(phase.c_str(), span.end, span.end - span.begin);
    }

  private:
    void Print(const char* phase, Clock::time_point end, Clock::duration took) const {
        const double total = std::chrono::duration<double, std::milli>(end - start_).count();
        const double step = std::chrono::duration<double, std::milli>(took).count();
        std::fprintf(stderr, "timings: %-22s %7.1f ms  (+%.1f)\n", phase, total, step);
    }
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

// The window's icon, the game scene's meshes and clips, and its music: made on a thread of
// their own, begun once the first picture is up, since that picture needs none of them (the
// game scene waits for its assets if it loads first, the music for its samples if it plays
// before they are made). The icon is handed to the window on the main
// thread, at the first pass of the loop that finds it drawn.
class LaterStartup {
  public:
    explicit LaterStartup(Timings& timings) : timings_(timings) {}
    ~LaterStartup() {
        if (thread_.joinable()) thread_.join();
    }
    void Begin() {
        if (thread_.joinable() || applied_) return;
        thread_ = std::thread([this] {
            assets_.Begin();
            scenes::PrepareAssets();
            scenes::PrepareMusic();
            assets_.End();
            icon_.Begin();
            for (int size : {16, 32, 48, 64, 128})
                icons_.push_back({size, size, scenes::DrawIcon(size)});
            icon_.End();
            done_.store(true, std::memory_order_release);
        });
    }
    // Sets the icon once it is drawn; with `wait`, waits for it.
    void Apply(Window& window, bool wait = false) {
        if (applied_ || !thread_.joinable()) return;
        if (!wait && !done_.load(std::memory_order_acquire)) return;
        thread_.join();
        Span set;
        set.Begin();
        window.SetIcon(icons_);
        set.End();
        icons_.clear();
        icons_.shrink_to_fit();
        applied_ = true;
        timings_.Report("meshes, clips and music (later)", assets_);
        timings_.Report("icon drawing (later)", icon_);
        timings_.Report("icon (later)", set);
    }

  private:
    Timings& timings_;
    std::thread thread_;
    std::atomic<bool> done_{false};
    bool applied_ = false;
    std::vector<WindowIcon> icons_;
    Span assets_, icon_;
};

int RunWindowed(const Options& o, Engine& engine, Timings& timings) {
    // Mesa's software rasteriser starts a thread for every core and wakes each of them for
    // every frame, and once more to start. A frame of this game redraws a few small
    // rectangles of a small window, which two threads fill as soon, without the wake-ups
    // (and the start-up of a dozen threads). No other driver reads this; a count the player
    // set wins. Set before any other thread runs, as the environment must be.
    setenv("LP_NUM_THREADS", "2", /*overwrite=*/0);
    // The window system reads the locale's whole compose table (half a megabyte of text
    // for UTF-8 locales, 13 ms here) when the window system starts, so that dead keys can
    // compose characters. The game takes no text, only keys, so it reads an empty table
    // instead: no key changes. A table the player named wins, as above.
    setenv("XCOMPOSEFILE", "/dev/null", /*overwrite=*/0);
    // The font does not need the window: find and map it while the window system and GL
    // start up, and the game scene's assets too when a game is the first thing shown.
    Font font;
    std::string fontError;
    bool fontOk = false;
    const bool gameFirst = o.level.has_value() && o.script.empty();
    Span lookup, load, assets;
    std::thread prepare([&] {
        lookup.Begin();
        const std::string fontPath = FindFontFile(&fontError);
        lookup.End();
        load.Begin();
        fontOk = !fontPath.empty() && font.Load(fontPath, &fontError);
        load.End();
        if (gameFirst) {
            // The music too, before the scene is built: making it holds its whole wave
            // twice over for a moment, which beside a live game scene would pass the heap's
            // budget.
            assets.Begin();
            scenes::PrepareAssets();
            scenes::PrepareMusic();
            assets.End();
        }
    });

    Window window;
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.onPhase = [&](const char* phase) { timings.Mark(phase); };
    std::string error;
    const bool opened = window.Open(wo, &error);
    prepare.join();
    timings.Mark(gameFirst ? "wait for font and assets" : "wait for the font");
    timings.Report("font lookup (beside)", lookup);
    timings.Report("font load (beside)", load);
    if (gameFirst) timings.Report("meshes, clips and music (beside)", assets);
    if (!opened) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!fontOk) {
        std::fprintf(stderr, "hexbloom: %s\n", fontError.c_str());
        return 1;
    }

    // Audio opens once the first picture is up (see OpenLater); sounds asked for before
    // then are counted as ever.
    std::unique_ptr<AudioDevice> audio = AudioDevice::OpenLater();
    engine.SetAudio(audio.get());
    LaterStartup later(timings);
    StoppableClient client(engine, &font, audio.get());
    engine.shareHook = [&window](const std::string& text) { window.SetClipboard(text); };
    if (!o.script.empty()) {
        audio->BeginOpen();
        later.Begin();
        later.Apply(window, /*wait=*/true);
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
    lo.afterFirstFrame = [&] {
        Span open;
        open.Begin();
        audio->BeginOpen();
        open.End();
        timings.Report("audio open (later)", open);
        later.Begin();
    };
    lo.eachPass = [&] { later.Apply(window); };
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
    engine.log().verbose = o.verbose;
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
