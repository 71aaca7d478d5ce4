// The pure board's pop and settle: full 75-cell boards of four, five and six colours (the
// colour counts of LevelSelected 0, 6 and 7) dealt from random seeds the way the scene deals
// them, then played down by popping a random legal group at a time. One iteration lists the
// groups, pops one and settles the board; items_per_second is pops and settles a second.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/BoardState.h"
#include "game/GameManager.h"
#include "platform/Random.h"

namespace hb {
namespace {

BoardState Deal(RandomSource& random, int colours) {
    BoardState b;
    for (int y = 0; y < HexBoard::kRows; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x)
            b.Set({x, y}, random.Range(0, colours));
    }
    return b;
}

void BM_PopAndSettle(benchmark::State& state) {
    const int selected = static_cast<int>(state.range(0));
    const int colours = GameManager::ColoursInMode(selected);
    RandomSource random(static_cast<uint64_t>(selected) * 1000 + 1);
    // Boards dealt before timing starts, so the loop times pops and settles alone.
    std::vector<BoardState> deals;
    for (int i = 0; i < 512; ++i)
        deals.push_back(Deal(random, colours));
    size_t next = 0;
    BoardState board = deals[next++];
    GroupList groups;
    int64_t pops = 0;
    int64_t moved = 0;
    for (auto _ : state) {
        board.ListGroups(groups);
        if (groups.empty()) {
            board = deals[next++ % deals.size()];
            board.ListGroups(groups);
        }
        const Group& g = groups[static_cast<int>(random.Next() % static_cast<uint32_t>(groups.size()))];
        board.Pop(g.cells);
        moved += board.PieceCount();
        ++pops;
    }
    benchmark::DoNotOptimize(moved);
    state.SetItemsProcessed(pops);
}
BENCHMARK(BM_PopAndSettle)->Arg(0)->Arg(6)->Arg(7);

}  // namespace
}  // namespace hb
