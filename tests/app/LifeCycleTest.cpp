// Leaving the game for a while (a hidden page, a locked phone) pauses a game in live play,
// and only then.
#include <gtest/gtest.h>

#include "app/LifeCycle.h"
#include "app/StateDump.h"
#include "ScriptTestUtil.h"

namespace hb {
namespace {

struct PauseCase {
    const char* name;
    const char* setup;  // script run before the page goes hidden
    bool pauses;
};

class PauseLivePlayTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseLivePlayTest, OpensThePausePanelOnlyInLivePlay) {
    testing::ScriptWorld world;
    const auto r = world.Run(GetParam().setup);
    ASSERT_EQ(r.rc, 0) << r.err;
    const OrderedJson before = StateJson(world.engine);
    const bool wasShown = before["hud"].is_object() && before["hud"]["panels"]["pauseText"].get<bool>();
    EXPECT_EQ(PauseLivePlay(world.engine), GetParam().pauses);
    const OrderedJson state = StateJson(world.engine);
    if (GetParam().pauses) {
        EXPECT_TRUE(state["hud"]["panels"]["pauseText"].get<bool>());
        EXPECT_TRUE(state["game"]["flags"]["isMoving"].get<bool>());
        // Back from the pause panel through its own control, play goes on as before.
        const auto resumed =
            world.Run("click PauseButton\nsettle\nexpect /game/flags/isMoving false\n");
        EXPECT_EQ(resumed.rc, 0) << resumed.err;
    } else if (state["hud"].is_object()) {
        // Whatever was shown stays as it was; nothing is toggled shut or let go.
        EXPECT_EQ(state["hud"]["panels"]["pauseText"].get<bool>(), wasShown);
        EXPECT_EQ(state["game"]["flags"]["isMoving"], before["game"]["flags"]["isMoving"]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PauseLivePlayTest,
    ::testing::Values(
        PauseCase{"SettledBoard", "pref LevelSelected int 0\nload SampleScene\nsettle\n", true},
        PauseCase{"AlreadyPaused",
                  "pref LevelSelected int 0\nload SampleScene\nsettle\nclick PauseButton\n", false},
        PauseCase{"GameOver",
                  "pref LevelSelected int 0\nboard\n. . . 2 2 . . .\nload SampleScene\nsettle\n"
                  "tapcell 3 0\ntapcell 3 0\nwait 2\nexpect /game/flags/gameOver true\n",
                  false},
        PauseCase{"AdOfferShown",
                  "pref LevelSelected int 0\nboard\n0 1 2 . . . . .\nload SampleScene\nsettle\n"
                  "tapcell 3 0\nwait 2\nexpect /hud/panels/adPanel true\n",
                  false},
        // Falling pieces are live play: paused, they finish their fall behind the panel.
        PauseCase{"PiecesFalling",
                  "pref LevelSelected int 0\nboard\n 1 3 . . . . .\n0 0 2 3 1 2 3 1\n"
                  "load SampleScene\nsettle\ntapcell 0 0\ntapcell 0 0\n"
                  "expect /game/flags/isMoving true\n",
                  true},
        PauseCase{"NotTheGameScene", "load Empty\nframes 2\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb
