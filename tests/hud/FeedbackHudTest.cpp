// The HUD's own feedback: the pause control's symbol and the urgent countdowns.
#include "HudTestUtil.h"
#include "scenes/HudWidgets.h"

namespace hb::testing {
namespace {

TEST_F(HudSceneTest, PauseControlShowsPlayWhilePaused) {
    GameObject* bars = Find("PauseSymbol");
    GameObject* play = Find("PlaySymbol");
    ASSERT_TRUE(bars && play);
    EXPECT_TRUE(bars->activeSelf());
    EXPECT_FALSE(play->activeSelf());
    pointer.Tap(Find("PauseButton"));
    ASSERT_TRUE(gui->pauseText->activeSelf());
    pointer.Frame();
    EXPECT_FALSE(bars->activeSelf());
    EXPECT_TRUE(play->activeSelf());
    pointer.Tap(Find("PauseButton"));  // the control stays in front of the panel
    pointer.Frame();
    EXPECT_FALSE(gui->pauseText->activeSelf());
    EXPECT_TRUE(bars->activeSelf());
    EXPECT_FALSE(play->activeSelf());
}

// The timer's last five seconds and the last three moves turn urgent, and back.
struct UrgentCase {
    const char* name;
    bool timed;
    float seconds;
    int moves;
    bool urgent;
};

class UrgentTest : public HudSceneTest, public ::testing::WithParamInterface<UrgentCase> {};

TEST_P(UrgentTest, CounterColourFollowsWhatIsLeft) {
    const UrgentCase& c = GetParam();
    game->timedMode = c.timed;
    game->chalMode = !c.timed;
    game->timerCount = c.seconds;
    game->isCountingDown = c.timed;
    gui->movesLeft = c.moves;
    pointer.Frame();
    const Text* label = c.timed ? gui->timerText.get() : gui->countText.get();
    EXPECT_EQ(label->color == scenes::ui::kHighlight, !c.urgent);
    // Back to plenty (a reward): back to the usual colour.
    game->timerCount = 20;
    gui->movesLeft = 6;
    pointer.Frame();
    EXPECT_EQ(label->color, scenes::ui::kHighlight);
}

INSTANTIATE_TEST_SUITE_P(Counters, UrgentTest,
                         ::testing::Values(UrgentCase{"SixSeconds", true, 6.0f, 30, false},
                                           UrgentCase{"FiveSeconds", true, 5.0f, 30, true},
                                           UrgentCase{"TimeUp", true, 0.0f, 30, true},
                                           UrgentCase{"FourMoves", false, 30, 4, false},
                                           UrgentCase{"ThreeMoves", false, 30, 3, true},
                                           UrgentCase{"NoMoves", false, 30, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb::testing
