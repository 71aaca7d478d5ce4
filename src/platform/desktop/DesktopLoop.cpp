#include "platform/desktop/DesktopLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace hb {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

int RunDesktopLoop(Window& window, FrameClient& client, const LoopOptions& options) {
    DrawList list;
    bool firstFrame = true;
    double gameTime = 0;
    Clock::time_point last = Clock::now();
    Clock::time_point deadline = last;

    while (!window.ShouldClose() && !client.QuitRequested()) {
        window.PollEvents();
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
        const double dt =
            options.fixedStep > 0 ? options.fixedStep : std::min(Seconds(now - last), kMaxFrameDt);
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
            if (firstFrame && options.onPhase) options.onPhase("first frame");
            firstFrame = false;
        }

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
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(0.98 / window.RefreshRate()));
        deadline += period;
        const Clock::time_point after = Clock::now();
        if (deadline < after - period)
            deadline = after;  // fell far behind: do not race to catch up
        while (!window.ShouldClose()) {
            const double remaining = Seconds(deadline - Clock::now());
            if (remaining <= 0) break;
            window.WaitEvents(remaining);  // wakes early for input, which is handled next frame
        }
    }
    return 0;
}

}  // namespace hb
