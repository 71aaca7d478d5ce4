// The pure board: full 75-cell boards of four, five and six colours (the colour counts of
// LevelSelected 0, 6 and 7) dealt from random seeds the way the scene deals them, then
// played down one random legal group at a time until no group is left.
//
// BM_PopAndSettle times the pop and the settle alone: the games are played before timing
// starts, and each iteration copies the board before a pop and pops that pop's group.
// BM_ListPopAndSettle times what a player (or a search) does per move: list the groups,
// pick one, pop it and settle. items_per_second is pops a second.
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

struct Move {
    BoardState before;
    CellSet group;
};

// Whole games, move by move, from boards of `selected`'s colours.
std::vector<Move> PlayedGames(int selected, int games) {
    RandomSource random(static_cast<uint64_t>(selected) * 1000 + 1);
    const int colours = GameManager::ColoursInMode(selected);
    std::vector<Move> moves;
    GroupList groups;
    for (int g = 0; g < games; ++g) {
        BoardState b = Deal(random, colours);
        for (b.ListGroups(groups); !groups.empty(); b.ListGroups(groups)) {
            const CellSet pick = groups[random.Range(0, groups.size())].cells;
            moves.push_back({b, pick});
            b.Pop(pick);
        }
    }
    return moves;
}

void BM_PopAndSettle(benchmark::State& state) {
    const std::vector<Move> moves = PlayedGames(static_cast<int>(state.range(0)), 400);
    size_t i = 0;
    int64_t left = 0;
    for (auto _ : state) {
        const Move& m = moves[i];
        i = i + 1 == moves.size() ? 0 : i + 1;
        BoardState b = m.before;
        b.Pop(m.group);
        left += b.PieceCount();
    }
    benchmark::DoNotOptimize(left);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PopAndSettle)->Arg(0)->Arg(6)->Arg(7);

void BM_ListPopAndSettle(benchmark::State& state) {
    const int selected = static_cast<int>(state.range(0));
    RandomSource random(static_cast<uint64_t>(selected) * 1000 + 7);
    std::vector<BoardState> deals;
    for (int i = 0; i < 512; ++i)
        deals.push_back(Deal(random, GameManager::ColoursInMode(selected)));
    size_t next = 0;
    BoardState board = deals[next++];
    GroupList groups;
    int64_t left = 0;
    for (auto _ : state) {
        board.ListGroups(groups);
        if (groups.empty()) {
            board = deals[next++ % deals.size()];
            board.ListGroups(groups);
        }
        board.Pop(groups[random.Range(0, groups.size())].cells);
        left += board.PieceCount();
    }
    benchmark::DoNotOptimize(left);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListPopAndSettle)->Arg(0)->Arg(6)->Arg(7);

}  // namespace
}  // namespace hb
