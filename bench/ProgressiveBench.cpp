// Frame costs of the progressive mode's heavy moments: the shuffle of a full board (a lone
// shuffle piece popped, 74 survivors hidden, dealt and shown again) and the rebuild of a
// level's board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchGame.h"
#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "pieces/MouseManager.h"

namespace hb {
namespace {

using Clock = std::chrono::steady_clock;

struct ProgressiveGame : GameFixture {
    explicit ProgressiveGame(uint64_t seed) : GameFixture(1, seed) {}
    void Tap(int x, int y) {
        Press(x, y);
        engine.FrameFixed(RawInput{});
    }
    // Takes back the power-ups the first board handed out and makes the piece at a cell
    // with no same-coloured neighbour a shuffle piece. Returns false when no piece is lone.
    bool MakeLoneShufflePiece(int* cx, int* cy) {
        GameManager& g = game();
        for (int y = 0; y < g.ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                MouseManager* m = GameManager::MM(g.cloneArray(x, y));
                if (!m) continue;
                for (const Ref<GameObject>& icon :
                     {m->lightningIcon, m->destroyIcon, m->shuffleIcon})
                    icon->SetActive(false);
                m->powerupActive = false;
            }
        }
        for (int y = 0; y < g.ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                g.adjacents.clear();
                g.findNeighbor(g.cloneArray(x, y));
                const bool lone = g.adjacents.empty();
                g.DeselConnected();
                g.adjacents.clear();
                if (!lone) continue;
                MouseManager* m = GameManager::MM(g.cloneArray(x, y));
                m->shuffleIcon->SetActive(true);
                m->powerupActive = true;
                *cx = x;
                *cy = y;
                return true;
            }
        }
        return false;
    }
};

// The frames from the pop of a lone shuffle piece on a full board until the shuffle has
// settled. Reported: the dearest frame (range 0) and the mean frame (range 1).
void BM_WorstShuffle(benchmark::State& state) {
    const bool worst = state.range(0) == 0;
    int frames = 0;
    double dealFrame = 0;
    for (auto _ : state) {
        ProgressiveGame f(11);
        int x = 0, y = 0;
        if (!f.MakeLoneShufflePiece(&x, &y)) {
            state.SkipWithError("no lone piece on the board");
            return;
        }
        f.Tap(x, y);    // selects it
        f.Press(x, y);  // pops it
        double maxSeconds = 0, total = 0;
        frames = 0;
        RawInput none;
        for (; frames < 400; ++frames) {
            const size_t unplaced = f.game().shuffle.size();
            const auto t0 = Clock::now();
            f.engine.FrameFixed(none);
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            if (unplaced == 74 && f.game().shuffle.size() < unplaced) dealFrame = s;
            maxSeconds = std::max(maxSeconds, s);
            total += s;
            if (!f.game().ShuffleUnderWay() && !f.game().isShifting) break;
        }
        ++frames;
        state.SetIterationTime(worst ? maxSeconds : total / frames);
    }
    state.counters["frames"] = frames;
    state.counters["firstDeal_us"] = dealFrame * 1e6;
}
BENCHMARK(BM_WorstShuffle)
    ->ArgName("max0_mean1")
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

// A cleared level's board is rebuilt: 75 new pieces with their power-ups, and the frame
// that follows.
void BM_LevelRebuild(benchmark::State& state) {
    for (auto _ : state) {
        ProgressiveGame f(5);
        GameManager& g = f.game();
        // The level clear: every piece pops, and they are gone when the frame ends.
        for (const Piece& p : g.GetValidHexToDestroy())
            Destroy(p.get());
        g.proglvlchanged = true;
        f.engine.FrameFixed(RawInput{});
        const auto t0 = Clock::now();
        g.UpdateProgMin();
        f.engine.FrameFixed(RawInput{});
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (g.PieceCount() != 75) state.SkipWithError("the rebuild made no full board");
    }
}
BENCHMARK(BM_LevelRebuild)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
}  // namespace hb
