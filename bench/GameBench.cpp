// Frame costs that matter on a phone: building the draw list of a full board with pop
// effects flying, and the worst tap (selecting and popping the largest group).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchGame.h"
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

}  // namespace
}  // namespace hb
