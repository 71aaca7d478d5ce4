// Frame costs that matter on a phone: building the draw list of a full board with pop
// effects flying, and the worst tap (selecting and popping the largest group).
#include <benchmark/benchmark.h>

#include <string>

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

struct GameFixture {
    Engine engine;
    explicit GameFixture(int level) {
        engine.SetBuildList(scenes::BuildList());
        UISystem::Install(engine);
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetScreenSize(900, 1600);
        prefs::SetLevelSelected(level);
        engine.LoadSceneNow(scenes::kSampleScene);
        // The reveal shows one piece a frame; run until the board is complete and at rest.
        for (int i = 0; i < 400; ++i) {
            engine.FrameFixed(RawInput{});
            GameManager* gm = GameManager::instance.get();
            if (gm && gm->board.empty() && !gm->isShifting && !gm->isMoving && !gm->hexAvail) break;
        }
    }
    GameManager& game() { return *GameManager::instance; }
    void Tap(Vector3 world) {
        const Vector3 s = game().cam->WorldToScreenPoint(world);
        RawInput down;
        down.mouseHeld = true;
        down.mouseX = s.x;
        down.mouseY = s.y;
        engine.FrameFixed(down);
        engine.FrameFixed(RawInput{});
    }
};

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
void BM_WorstTapSelectPopSettle(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameFixture f(10);
        const Vector3 at = f.game().cloneArray(3, 0)->transform().position();
        const uint64_t before = f.engine.frameCount();
        state.ResumeTiming();
        f.Tap(at);
        f.Tap(at);
        for (int i = 0; i < 600; ++i) {
            f.engine.FrameFixed(RawInput{});
            GameManager& g = f.game();
            if (!g.isMoving && !g.hexAvail && !g.isShifting) break;
        }
        frames = static_cast<int>(f.engine.frameCount() - before);
        state.PauseTiming();
    }
    state.counters["frames"] = frames;
    state.counters["per_frame_us"] = benchmark::Counter(
        static_cast<double>(frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorstTapSelectPopSettle)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace hb
