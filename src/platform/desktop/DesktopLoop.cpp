#include "platform/desktop/DesktopLoop.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

namespace hb {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

Clock::duration Duration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// SIGINT and SIGTERM close the window like its close button, so the loop's own ending
// (and its report) runs; a second signal takes the default way out.
volatile std::sig_atomic_t g_closeRequested = 0;

void OnCloseSignal(int) {
    g_closeRequested = 1;
}

class CloseOnSignal {
  public:
    CloseOnSignal() {
        g_closeRequested = 0;
        struct sigaction sa {};
        sa.sa_handler = OnCloseSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~CloseOnSignal() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

  private:
    struct sigaction oldInt_ {
    }, oldTerm_{};
};

struct LoopStats {
    long drawn = 0;
    long slow = 0;  // drawn frames after the first whose work took longer than a 60 Hz refresh
    double first = 0;    // the first frame's work (it also builds the driver's shaders)
    double longest = 0;  // the longest after the first
    double pixels = 0;   // viewport pixels drawn, all frames together
    long windowPixels = 0;
    long wakeups = 0;
    Clock::time_point start = Clock::now();

    void Print() const {
        const double seconds = Seconds(Clock::now() - start);
        std::fprintf(stderr,
                     "frames: %ld drawn, %ld over 16.7 ms after the first, longest %.1f ms "
                     "(the first %.1f ms); %ld wake-ups in %.1f s\n",
                     drawn, slow, longest * 1000, first * 1000, wakeups, seconds);
        const double perFrame = drawn > 0 ? pixels / double(drawn) : 0;
        std::fprintf(stderr,
                     "pixels: %.0f a drawn frame (%.1f%% of the picture), %.1f frames a second\n",
                     perFrame, windowPixels > 0 ? perFrame * 100 / double(windowPixels) : 0,
                     seconds > 0 ? double(drawn) / seconds : 0);
    }
};

}  // namespace

int RunDesktopLoop(Window& window, FrameClient& client, const LoopOptions& options) {
    CloseOnSignal signals;
    LoopStats stats;
    struct Report {
        const LoopOptions& options;
        const LoopStats& stats;
        ~Report() {
            if (options.reportFrames) stats.Print();
        }
    } report{options, stats};

    DrawList list;
    bool firstFrame = true;
    double gameTime = 0;
    Clock::time_point last = Clock::now();
    Clock::time_point deadline = last;
    double plannedSleep = 0;  // how long the last wait was meant to last

    auto closing = [&] { return window.ShouldClose() || g_closeRequested; };
    while (!closing() && !client.QuitRequested()) {
        window.PollEvents();
        ++stats.wakeups;
        if (window.Iconified()) {
            // Nobody sees the game: no frames at all, just wake now and then for events.
            // The clock restarts on return so the game does not see the minimised time.
            window.WaitEvents(0.25);
            last = deadline = Clock::now();
            continue;
        }

        const RawInput input = window.SampleInput();
        if (input.toggleFullscreen) window.ToggleFullscreen();

        const Clock::time_point now = Clock::now();
        // After a sleep the game chose, the whole time asleep is real game time (a
        // countdown keeps counting); only a stall beyond that is cut short.
        const double maxDt = kMaxFrameDt + plannedSleep;
        const double dt =
            options.fixedStep > 0 ? options.fixedStep : std::min(Seconds(now - last), maxDt);
        last = now;
        const ViewportRect viewport = window.Viewport();
        client.Frame(dt, input, viewport.width, viewport.height);
        gameTime += dt;
        if (client.QuitRequested()) break;

        const bool damaged = window.TakeDamage();
        if (firstFrame || damaged || client.NeedsRedraw()) {
            list.Clear();
            client.BuildDrawList(list);
            window.Present(list);
            const double work = Seconds(Clock::now() - now);
            ++stats.drawn;
            stats.pixels += double(window.LastDrawnArea());
            stats.windowPixels = long(viewport.width) * viewport.height;
            if (firstFrame) {
                stats.first = work;
            } else {
                stats.slow += work > 1.0 / 60.0;
                stats.longest = std::max(stats.longest, work);
            }
            if (firstFrame) {
                if (options.onPhase) options.onPhase("first frame");
                if (options.afterFirstFrame) options.afterFirstFrame();
                window.PrepareForPartialFrames();
            }
            firstFrame = false;
        }
        if (options.eachPass) options.eachPass();

        if (!options.screenshotPath.empty() && gameTime + 1e-9 >= options.screenshotAfter) {
            if (!window.SaveScreenshot(options.screenshotPath, options.screenshotWholeWindow)) {
                std::fprintf(stderr, "hexbloom: cannot write the screenshot %s\n",
                             options.screenshotPath.c_str());
                return 1;
            }
            return 0;
        }

        // Our own frame cap on top of vsync: under Xvfb, on some compositors and whenever
        // nothing is drawn, swapping does not block, and the game must not spin a core.
        // The period is a touch shorter than the refresh so that, where vsync does block,
        // the two never add up to skipping every other refresh.
        const auto period = Duration(0.98 / window.RefreshRate());
        deadline += period;
        const Clock::time_point after = Clock::now();
        if (deadline < after - period)
            deadline = after;  // fell far behind: do not race to catch up
        // When nothing moves, sleep until the next thing the game has due (a timed
        // routine, an effect's end) instead of waking every refresh; input wakes us first.
        plannedSleep = 0;
        if (options.fixedStep <= 0 && !window.PadHeld()) {
            // A held stick or button is read every frame; otherwise sleeping goes on.
            const double idle = std::min(client.SecondsUntilNextFrame(), kMaxIdleSleep);
            if (idle > Seconds(period)) {
                deadline = std::max(deadline, now + Duration(idle));
                plannedSleep = idle;
            }
        }
        while (!closing()) {
            const double remaining = Seconds(deadline - Clock::now());
            if (remaining <= 0) break;
            // A connected pad tells nothing by itself: it is read a few times a second
            // while the game sleeps, and its press wakes the game like a key's.
            const bool pad = window.PadConnected();
            window.WaitEvents(pad ? std::min(remaining, PadKeys::kIdlePollInterval) : remaining);
            if (pad) window.PollPad();
            if (window.TakeInputPending()) break;          // a press or a drag: answer it now
            if (deadline > Clock::now()) ++stats.wakeups;  // woken early, sleeping on
        }
    }
    return 0;
}

}  // namespace hb
