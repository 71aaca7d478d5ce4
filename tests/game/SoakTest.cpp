// Random play: many seeds, random taps on random cells, some of them while gravity still
// runs. Whenever the board has come to rest, the grid must be consistent and still.
#include <random>

#include "game/BoardFixture.h"

namespace hb::testing {
namespace {

class SoakTest : public BoardFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SoakTest, RandomTapsKeepTheGridConsistent) {
    const int seed = GetParam();
    const int modes[] = {0, 6, 7, 3, 2, 4, 9, 5, 8};
    engine.random().Seed(static_cast<uint64_t>(seed));
    ASSERT_NO_FATAL_FAILURE(StartGame(modes[seed % 9]));
    // A chill feed may lay a piece over a hole; gravity takes it down after the next pop.
    auto still = [this] { return game->chillMode || Movable().empty(); };
    ASSERT_TRUE(Settle());
    std::mt19937 player(static_cast<unsigned>(seed));
    auto below = [&player](int n) { return static_cast<int>(player() % static_cast<unsigned>(n)); };

    int pops = 0;
    for (int step = 0; step < 60 && !game->gameOver; ++step) {
        std::vector<Cell> cells;
        for (int y = 0; y < ySize; ++y) {
            for (int x = 0; x < GameManager::RowWidth(y); ++x) {
                if (At(x, y)) cells.push_back({x, y});
            }
        }
        if (cells.empty()) break;
        const Cell c = cells[static_cast<size_t>(below(static_cast<int>(cells.size())))];
        const int before = game->PieceCount();
        Tap(c.x, c.y);
        if (below(4) != 0 && At(c.x, c.y)) Tap(c.x, c.y);
        pops += game->PieceCount() < before ? 1 : 0;
        Frames(below(30));
        if (below(3) == 0) {
            const bool rested = SettleGravity();
            if (game->gameOver) break;  // an end or an offer holds play for good here
            ASSERT_TRUE(rested) << "seed " << seed << " step " << step;
            ASSERT_TRUE(still()) << "seed " << seed << " step " << step;
            ExpectConsistentGrid();
            if (HasFailure()) return;
        }
    }
    const bool rested = SettleGravity();
    if (!game->gameOver) {
        ASSERT_TRUE(rested) << "seed " << seed;
        EXPECT_TRUE(still()) << "seed " << seed;
    }
    ExpectConsistentGrid();
    EXPECT_GT(pops, 0) << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Range(1, 28),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace hb::testing
