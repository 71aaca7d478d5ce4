// Frame costs that matter on a phone: building the draw list of a full board with pop
// effects flying, and the worst tap (selecting and popping the largest group).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

#include "BenchGame.h"
#include "app/ScriptRunner.h"
#include "game/GameManager.h"
#include "pieces/MouseManager.h"
#include "platform/PrefStore.h"
#include "platform/SceneRenderer.h"
#include "platform/UI.h"
#include "platform/text/Font.h"
#include "prefs/Prefs.h"
#include "scenes/Scenes.h"

namespace hb {
namespace {

void BM_DrawListFullBoardWithPopEffects(benchmark::State& state) {
    GameFixture f(7);
    Font font;
    std::string error;
    const bool haveFont = font.LoadDefault(&error);
    // Forty pieces' worth of pop effects in the air.
    for (int i = 0; i < 40; ++i) {
        GameObject* piece = f.game().cloneArray(i % 8, (i / 8) * 2).get();
        if (piece) piece->GetComponent<MouseManager>()->ParticleOnDestroy();
    }
    f.engine.FrameFixed(RawInput{});
    DrawList list;
    SceneDrawStats stats;
    for (auto _ : state) {
        stats =
            BuildSceneDrawList(*f.engine.activeScene(), nullptr, haveFont ? &font : nullptr, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["meshes"] = stats.meshes;
    state.counters["particles"] = stats.particles;
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["triangles"] = static_cast<double>(list.indices.size() / 3);
    state.counters["covered"] = stats.covered;
}
BENCHMARK(BM_DrawListFullBoardWithPopEffects)->Unit(benchmark::kMicrosecond);

// A board of one colour (an unknown mode number leaves every piece colour 0): the first
// tap selects all 75 pieces, the second pops them; then the frames until the board rests.
// Reported per frame: the selection frame, the pop frame, and the average of the rest.
void BM_WorstTap(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int phase = static_cast<int>(state.range(0));  // 0 select, 1 pop, 2 settle
    int settleFrames = 0;
    for (auto _ : state) {
        GameFixture f(10);
        const Vector3 at = f.game().cloneArray(3, 0)->transform().position();
        const Vector3 s = f.game().cam->WorldToScreenPoint(at);
        RawInput down;
        down.mouseHeld = true;
        down.mouseX = s.x;
        down.mouseY = s.y;
        double seconds = 0;
        auto timed = [&](bool measure, const RawInput& in) {
            const auto t0 = Clock::now();
            f.engine.FrameFixed(in);
            if (measure) seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        };
        timed(phase == 0, down);  // select
        timed(false, RawInput{});
        timed(phase == 1, down);  // pop
        timed(false, RawInput{});
        int frames = 0;
        for (; frames < 600; ++frames) {
            timed(phase == 2, RawInput{});
            const GameManager& g = f.game();
            if (!g.isMoving && !g.hexAvail && !g.isShifting && g.PendingMoves() == 0) break;
        }
        settleFrames = frames + 1;
        if (phase == 2) seconds /= settleFrames;
        state.SetIterationTime(seconds);
    }
    if (phase == 2) state.counters["frames"] = settleFrames;
}
BENCHMARK(BM_WorstTap)
    ->ArgName("select0_pop1_settle2")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

// The gravity worst case: the two bottom rows are one colour and nothing else is, so one
// pop takes 15 pieces from under the other 60, and every one of them falls two rows. Each
// frame from the pop until the board rests is timed on its own; reported: the mean and the
// slowest frame, and how many frames the settling took.
void BM_GravityWorstCase(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::ostringstream script;
    script << "pref LevelSelected int 7\nboard\n";
    for (int row = 9; row >= 2; --row) {
        const int width = row % 2 == 0 ? 8 : 7;
        if (width == 7) script << ' ';
        for (int x = 0; x < width; ++x)  // colours 1..5, never 0, no run along a row
            script << 1 + (x * 2 + row) % 5 << (x + 1 < width ? " " : "\n");
    }
    script << " 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\nload SampleScene\nsettle\ntapcell 0 0\n";
    double worst = 0, total = 0;
    long frames = 0;
    int settleFrames = 0;
    for (auto _ : state) {
        Engine engine;
        engine.SetBuildList(scenes::BuildList());
        UISystem::Install(engine);
        std::istringstream in(script.str());
        std::ostringstream out, err;
        if (RunScript(engine, in, ScriptOptions{}, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        GameManager& g = *GameManager::instance;
        const Vector3 s = g.cam->WorldToScreenPoint(g.cloneArray(0, 0)->transform().position());
        RawInput down;
        down.mouseHeld = true;
        down.mouseX = s.x;
        down.mouseY = s.y;
        double seconds = 0;
        int n = 0;
        for (; n < 2000; ++n) {
            const auto t0 = Clock::now();
            engine.FrameFixed(n == 0 ? down : RawInput{});  // the pop, then the falls
            const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
            seconds += dt;
            worst = std::max(worst, dt);
            if (n > 1 && !g.isMoving && !g.hexAvail && !g.isShifting && g.PendingMoves() == 0) break;
        }
        settleFrames = n + 1;
        if (g.PieceCount() != 60) {
            state.SkipWithError("the pop did not take the two bottom rows");
            return;
        }
        total += seconds;
        frames += settleFrames;
        state.SetIterationTime(seconds / settleFrames);
    }
    state.counters["frames"] = settleFrames;
    state.counters["mean_us"] = frames ? total / frames * 1e6 : 0;
    state.counters["worst_us"] = worst * 1e6;
}
BENCHMARK(BM_GravityWorstCase)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// What soaks and replays run on: headless frames of a game being played, a tap every
// eight frames (select, pop, the falls and shards that follow), on a six-colour board.
void BM_HeadlessPlayedFrames(benchmark::State& state) {
    GameFixture f(7);
    int frame = 0, spot = 0;
    for (auto _ : state) {
        RawInput in;
        if (frame % 8 == 0) {
            // Each spot twice in a row: the first tap selects, the second pops.
            const int cell = (spot++ / 2) * 37;
            GameObject* piece = f.game().cloneArray(cell % 7, (cell / 7) % 10).get();
            if (piece) {
                const Vector3 s = f.game().cam->WorldToScreenPoint(piece->transform().position());
                in.mouseHeld = true;
                in.mouseX = s.x;
                in.mouseY = s.y;
            }
        }
        f.engine.FrameFixed(in);
        ++frame;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessPlayedFrames)->Unit(benchmark::kMicrosecond);

// A settled board with nothing happening: what every frame of a long replay's waits costs.
void BM_HeadlessSettledFrames(benchmark::State& state) {
    GameFixture f(7);
    for (auto _ : state)
        f.engine.FrameFixed(RawInput{});
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessSettledFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hb
