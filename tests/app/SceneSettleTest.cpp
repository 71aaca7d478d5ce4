// The pure board against the real scene: random legal pops on random boards of the plain,
// challenge and timed games, each settled grid and the HUD's score compared with the pure
// result, and the end score where the game ends.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "app/SceneSettle.h"

namespace hb::testing {
namespace {

class SceneSettleTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(SceneSettleTest, EveryPopSettlesAsThePureBoardSays) {
    const auto [mode, batch] = GetParam();
    int pops = 0;
    for (int game = 0; game < 4; ++game) {
        const uint64_t seed = static_cast<uint64_t>(batch * 4 + game + 1);
        SceneSettle scene({mode, seed, FrameLength::Fixed60});
        const SettleResult r = scene.Play();
        EXPECT_EQ(r.differences, 0) << "mode " << mode << ", seed " << seed << ": "
                                    << r.firstDifference;
        pops += r.pops;
    }
    EXPECT_GT(pops, 0);
}

// 0, 6 and 7: plain with four, five and six colours; 3 challenge; 4 timed.
INSTANTIATE_TEST_SUITE_P(Games, SceneSettleTest,
                         ::testing::Combine(::testing::Values(0, 6, 7, 3, 4),
                                            ::testing::Range(0, 6)),
                         [](const auto& info) {
                             return "Mode" + std::to_string(std::get<0>(info.param)) + "Batch" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace hb::testing
