// The pure board against the real scene: random legal pops on random boards of the plain,
// challenge and timed games, each settled grid and the HUD's score compared with the pure
// result, and the end score where the game ends.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "app/SceneSettle.h"

namespace hb::testing {
namespace {

// (frame length, LevelSelected, batch of four seeds)
class SceneSettleTest : public ::testing::TestWithParam<std::tuple<FrameLength, int, int>> {};

TEST_P(SceneSettleTest, EveryPopSettlesAsThePureBoardSays) {
    const auto [frames, mode, batch] = GetParam();
    int pops = 0;
    for (int game = 0; game < 4; ++game) {
        const uint64_t seed = static_cast<uint64_t>(batch * 4 + game + 1);
        SceneSettle scene({mode, seed, frames});
        const SettleResult r = scene.Play();
        EXPECT_EQ(r.differences, 0)
            << "mode " << mode << ", seed " << seed << ": " << r.firstDifference;
        pops += r.pops;
    }
    EXPECT_GT(pops, 0);
}

std::string Name(const ::testing::TestParamInfo<SceneSettleTest::ParamType>& info) {
    const auto [frames, mode, batch] = info.param;
    const char* step = frames == FrameLength::Fixed30    ? "Fps30"
                       : frames == FrameLength::Fixed144 ? "Fps144"
                                                         : "";
    return step + ("Mode" + std::to_string(mode)) + "Batch" + std::to_string(batch);
}

// 0, 6 and 7: plain with four, five and six colours; 3 challenge; 4 timed.
INSTANTIATE_TEST_SUITE_P(Games, SceneSettleTest,
                         ::testing::Combine(::testing::Values(FrameLength::Fixed60),
                                            ::testing::Values(0, 6, 7, 3, 4),
                                            ::testing::Range(0, 6)),
                         Name);

// At other fixed steps only the frames a move's wait lasts change: told them, the pure
// settle follows the scene there too (so it does not match at 1/60 s by accident).
INSTANTIATE_TEST_SUITE_P(Steps, SceneSettleTest,
                         ::testing::Combine(::testing::Values(FrameLength::Fixed30,
                                                              FrameLength::Fixed144),
                                            ::testing::Values(0, 3, 4), ::testing::Values(0)),
                         Name);

}  // namespace
}  // namespace hb::testing
