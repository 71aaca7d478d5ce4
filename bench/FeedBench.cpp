// The feeding modes: frame cost while a chill board refills from its bottom row, the cost
// of laying an additive row (and of the frames that reveal it and let it fall), and a long
// chill session of many pops, which must not grow the scene or slow down.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/GameManager.h"
#include "pieces/MouseManager.h"
#include "platform/UI.h"
#include "prefs/Prefs.h"
#include "scenes/Scenes.h"

namespace hb {
namespace {

using Clock = std::chrono::steady_clock;

bool AtRest(const GameManager& g) {
    return !g.isShifting && !g.isMoving && !g.hexAvail && g.board.empty() && g.boardOn.empty() &&
           g.PendingMoves() == 0 && g.PendingFeeds() == 0;
}

// The game scene of one mode, revealed and at rest.
struct FeedGame {
    Engine engine;
    explicit FeedGame(int mode) {
        engine.SetBuildList(scenes::BuildList());
        UISystem::Install(engine);
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetScreenSize(900, 1600);
        prefs::SetLevelSelected(mode);
        engine.LoadSceneNow(scenes::kSampleScene);
        Rest();
    }
    GameManager& game() { return *GameManager::instance; }
    // One frame; its wall time in seconds.
    double Frame(const RawInput& in = RawInput{}) {
        const auto t0 = Clock::now();
        engine.FrameFixed(in);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
    // Frames until the board is at rest; their total time, and how many ran.
    double Rest(int* frames = nullptr) {
        double seconds = 0;
        int n = 0;
        for (int quiet = 0; quiet < 2 && n < 3000; ++n) {
            seconds += Frame();
            quiet = AtRest(game()) ? quiet + 1 : 0;
        }
        if (frames) *frames = n;
        return seconds;
    }
    // Takes every piece at or above `fromRow` off the board (they are gone after a frame).
    void ClearFrom(int fromRow) {
        GameManager& g = game();
        for (int y = fromRow; y < g.ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                if (GameObject* p = g.cloneArray(x, y).get()) Destroy(p);
            }
        }
        Frame();
    }
    // Taps the screen point of a cell's piece: a press frame and a release frame.
    void Tap(int x, int y) {
        GameManager& g = game();
        const Vector3 s = g.cam->WorldToScreenPoint(g.cloneArray(x, y)->transform().position());
        RawInput down;
        down.mouseHeld = true;
        down.mouseX = s.x;
        down.mouseY = s.y;
        Frame(down);
        Frame();
    }
    // A cell whose piece has a same-coloured neighbour in its row or the row below.
    bool FindGroup(int* gx, int* gy) {
        GameManager& g = game();
        for (int y = 0; y < g.ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                const Piece p = g.cloneArray(x, y);
                if (!p) continue;
                const bool even = y % 2 == 0;
                const Cell around[] = {{x + 1, y}, {even ? x - 1 : x, y - 1}, {even ? x : x + 1, y - 1}};
                for (const Cell& n : around) {
                    if (!g.OnBoard(n.x, n.y) || !g.cloneArray(n.x, n.y)) continue;
                    if (g.cloneArray(n.x, n.y)->tag == p->tag) {
                        *gx = x;
                        *gy = y;
                        return true;
                    }
                }
            }
        }
        return false;
    }
};

// A chill board cut down to its bottom row, fed back up to the top: the average frame
// while feeding. Feed scans, growing columns and the new pieces all run in these frames.
void BM_ChillRefillOfANearlyEmptyBoard(benchmark::State& state) {
    FeedGame f(5);
    int frames = 0, fed = 0;
    for (auto _ : state) {
        f.ClearFrom(1);
        const int before = f.game().PieceCount();
        f.game().hexAvail = true;  // what a pop does: gravity, then the feed at its end
        const double seconds = f.Rest(&frames);
        fed = f.game().PieceCount() - before;
        state.SetIterationTime(seconds / frames);
    }
    state.counters["frames"] = frames;
    state.counters["fed"] = fed;
}
BENCHMARK(BM_ChillRefillOfANearlyEmptyBoard)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);

// An additive row above a six-row heap: laying it (one call), and the average frame while
// it is revealed, released and settled.
void BM_AdditiveRow(benchmark::State& state) {
    const bool frames = state.range(0) == 1;
    FeedGame f(2);
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.game().additiveMode();
        const double lay = std::chrono::duration<double>(Clock::now() - t0).count();
        const double rest = f.Rest(&n);
        state.SetIterationTime(frames ? rest / n : lay);
        f.ClearFrom(6);
        f.Rest();
    }
    if (frames) state.counters["frames"] = n;
}
BENCHMARK(BM_AdditiveRow)
    ->ArgName("lay0_frames1")
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);

// A long chill session: pop after pop, each followed by gravity and the refill. Reported:
// the average frame of the first and of the last fifty pops, and the scene's objects and
// live routines at the start and at the end (equal when nothing leaks).
void BM_ChillSessionOfManyPops(benchmark::State& state) {
    constexpr int kWindow = 50;
    FeedGame f(5);
    const double objectsStart = static_cast<double>(f.engine.activeScene()->objects().size());
    const double routinesStart = static_cast<double>(f.engine.scheduler().AliveCount());
    double first = 0, last = 0;
    int pops = 0;
    for (auto _ : state) {
        int x = 0, y = 0;
        if (!f.FindGroup(&x, &y)) {
            state.SkipWithError("no group on a refilled chill board");
            break;
        }
        f.Tap(x, y);
        f.Tap(x, y);
        int frames = 0;
        const double seconds = f.Rest(&frames) / frames;
        state.SetIterationTime(seconds);
        if (pops < kWindow) first += seconds / kWindow;
        if (pops >= state.max_iterations - kWindow) last += seconds / kWindow;
        ++pops;
    }
    // Pop effects outlive their pop by a few seconds; let the last ones go.
    for (int i = 0; i < 4 * 60; ++i)
        f.Frame();
    state.counters["pops"] = pops;
    state.counters["first50_us"] = first * 1e6;
    state.counters["last50_us"] = last * 1e6;
    state.counters["objects_start"] = objectsStart;
    state.counters["objects_end"] = static_cast<double>(f.engine.activeScene()->objects().size());
    state.counters["routines_start"] = routinesStart;
    state.counters["routines_end"] = static_cast<double>(f.engine.scheduler().AliveCount());
}
BENCHMARK(BM_ChillSessionOfManyPops)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);

}  // namespace
}  // namespace hb
