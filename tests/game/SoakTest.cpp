// Random play: many seeds, random taps on random cells, some of them while gravity still
// runs. Whenever the board has come to rest, the grid must be consistent and still.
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
    const int pops = PlayRandomly(seed, 60, 30);
    if (HasFailure()) return;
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
