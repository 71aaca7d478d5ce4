// The score with its group and board-clear bonuses, and the texts of the mode panels.
#include <cmath>
#include <limits>

#include "HudTestUtil.h"

namespace hb::testing {
namespace {

class ScoreTest : public HudSceneTest {
  protected:
    // One pop as the rules report it: the pieces counted, then the HUD recomputes.
    void Pop(int pieces) {
        // blocksDestroyed holds only the latest pop and sets its bonus, while blocks adds up over
        // the game. Both must be set before UpdateScore, which works from them.
        game->blocksDestroyed = pieces;
        gui->blocks += pieces;
        gui->UpdateScore();
    }
};

// A pop size and the bonus it earns on top of 200 points for each piece.
struct BonusCase {
    int pop;
    int bonus;
};

class GroupBonusTest : public ScoreTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(GroupBonusTest, AddsTheBonusOfThePopSize) {
    AddPieces(3);  // the board is not empty: no clear bonus
    Pop(GetParam().pop);
    EXPECT_EQ(gui->extra, GetParam().bonus);
    // The score is 200 for each piece plus the bonus: a pop of 20 gives 4000 + 5950 = 9950.
    EXPECT_EQ(gui->score, GetParam().bonus + 200 * GetParam().pop);
    EXPECT_EQ(gui->childCount, 3);
}

// The sizes stand on both sides of each step: nothing up to 4, 250 from 5 to 9, 950 from 10 to 19,
// and 5950 at 20.
INSTANTIATE_TEST_SUITE_P(Sizes, GroupBonusTest,
                         ::testing::Values(BonusCase{4, 0}, BonusCase{5, 250}, BonusCase{9, 250},
                                           BonusCase{10, 950}, BonusCase{19, 950},
                                           BonusCase{20, 5950}),
                         [](const auto& info) { return "pop" + std::to_string(info.param.pop); });

// The score is worked out again from the totals at each pop. After 3 it is 600, after 6 more it is
// 9 x 200 + 250 = 2050, and after 12 more it is 21 x 200 + 250 + 950 = 5400.
TEST_F(ScoreTest, PopsOfThreeSixAndTwelveGiveTheirScores) {
    AddPieces(40);
    Pop(3);
    EXPECT_EQ(gui->score, 600);
    EXPECT_EQ(gui->scoreText->text, "score: 600");
    Pop(6);
    EXPECT_EQ(gui->score, 2050);
    Pop(12);
    EXPECT_EQ(gui->score, 5400);
    EXPECT_EQ(gui->scoreText->text, "score: 5400");
}

// UpdateScore does not reset blocksDestroyed, so a second call pays the same bonus again: 950 +
// 950 = 1900, while the 12 pieces still count once. An extra call therefore changes the score.
TEST_F(ScoreTest, EveryCallAddsTheLastPopsBonusAgain) {
    AddPieces(10);
    Pop(12);
    EXPECT_EQ(gui->extra, 950);
    gui->UpdateScore();  // as at the end of a game, with no pop in between
    EXPECT_EQ(gui->extra, 1900);
    EXPECT_EQ(gui->score, 1900 + 12 * 200);
}

// No pieces were added and none popped, so the whole score is the clear bonus: 3000 for each call
// that finds the board empty.
TEST_F(ScoreTest, AnEmptyBoardPaysEachTimeItIsSeen) {
    game->blocksDestroyed = 0;
    gui->UpdateScore();
    EXPECT_EQ(gui->childCount, 0);
    EXPECT_EQ(gui->extra, 3000);
    gui->UpdateScore();
    EXPECT_EQ(gui->extra, 6000);
    EXPECT_EQ(gui->scoreText->text, "score: 6000");
}

// A destroyed piece stays a child of the board for the rest of the frame, so the count is still 2.
// A board whose last piece has just been destroyed does not yet count as empty.
TEST_F(ScoreTest, PiecesDestroyedThisFrameStillCount) {
    AddPieces(2);
    engine.activeScene()->Destroy(board->transform().GetChild(0)->gameObject());
    gui->UpdateScore();
    EXPECT_EQ(gui->childCount, 2);
    EXPECT_EQ(gui->extra, 0);
}

// Three pops of 3 with pieces left on the board earn no bonus, so the score runs 600, 1200, 1800.
// A label that keeps an older value was not written in that mode.
TEST_F(ScoreTest, ModeScoreLabelsFollowTheirMode) {
    AddPieces(5);
    const std::string countBefore = gui->countScoreText->text;
    const std::string progBefore = gui->progScoreText->text;
    game->timedMode = true;
    Pop(3);
    EXPECT_EQ(gui->scoreText->text, "score: 600");
    EXPECT_EQ(gui->timedScoreText->text, "score: 600");
    EXPECT_EQ(gui->progScoreText->text, progBefore);
    // A challenge pop that is not counted as a move leaves the challenge score alone.
    game->timedMode = false;
    game->chalMode = true;
    Pop(3);
    EXPECT_EQ(gui->countScoreText->text, countBefore);
    gui->ChalModeScoreUpdate();
    EXPECT_EQ(gui->countScoreText->text, "score: 1200");
    game->chalMode = false;
    game->progMode = true;
    Pop(3);
    EXPECT_EQ(gui->progScoreText->text, "score: 1800");
    EXPECT_EQ(gui->timedScoreText->text, "score: 600");
}

// One call takes the count from 30 to 29 and writes the score as it stands: 1400 was set by hand
// with no pieces counted, and it is not worked out again.
TEST_F(ScoreTest, FirstMoveShowsTwentyNineLeft) {
    gui->score = 1400;
    gui->UpdateMoves();
    EXPECT_EQ(gui->movesLeft, 29);
    EXPECT_EQ(gui->countText->text, "moves left: 29");
    EXPECT_EQ(gui->countScoreText->text, "score: 1400");
}

struct TimerCase {
    const char* name;
    float seconds;
    const char* text;
};

class TimerTextTest : public HudSceneTest, public ::testing::WithParamInterface<TimerCase> {};

// The seconds are rounded down and whole minutes dropped: 75 shows 15 and 60 shows 0.
TEST_P(TimerTextTest, ShowsWholeSecondsOfTheMinute) {
    gui->TimedModeUpdate(GetParam().seconds);
    EXPECT_EQ(gui->timerText->text, GetParam().text);
}

// The values just below zero tell rounding down from cutting off: even the smallest negative float
// must show -1, where cutting off would give 0.
INSTANTIATE_TEST_SUITE_P(Values, TimerTextTest,
                         ::testing::Values(TimerCase{"start", 30.0f, "time: 30s"},
                                           TimerCase{"justUnder30", 29.99f, "time: 29s"},
                                           TimerCase{"fullMinute", 60.0f, "time: 0s"},
                                           TimerCase{"overAMinute", 75.0f, "time: 15s"},
                                           TimerCase{"zero", 0.0f, "time: 0s"},
                                           TimerCase{"justBelowZero",
                                                     -std::numeric_limits<float>::denorm_min(),
                                                     "time: -1s"},
                                           TimerCase{"lastFrameBelowZero", -0.016f, "time: -1s"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Levels 2 and 3 show their number with the goal, while level 13 shows "to win:" in its place.
TEST_F(HudSceneTest, ProgressiveLevelAndGoal) {
    gui->ProgModeChangeLevel(2, 30000);
    EXPECT_EQ(gui->proMinScoreText->text, "level 2: 30000");
    gui->ProgModeChangeLevel(3, 59000);
    EXPECT_EQ(gui->proMinScoreText->text, "level 3: 59000");
    gui->ProgModeChangeLevel(13, 345000);
    EXPECT_EQ(gui->proMinScoreText->text, "to win: 345000");
}

TEST_F(HudSceneTest, ModeSetUpSwapsThePlainPanelForTheModes) {
    EXPECT_TRUE(gui->scorePanel->activeSelf());
    for (auto* panel : {gui->countPanel.get(), gui->timePanel.get(), gui->progPanel.get(),
                        gui->gameOverPanel.get(), gui->adPanel.get(), gui->pauseText.get()}) {
        EXPECT_FALSE(panel->activeSelf()) << panel->name;
    }
    // Entering a mode hides the plain score panel and shows that mode's own, leaving the other
    // mode panels closed.
    gui->TimedMode();
    EXPECT_FALSE(gui->scorePanel->activeSelf());
    EXPECT_TRUE(gui->timePanel->activeSelf());
    EXPECT_FALSE(gui->countPanel->activeSelf());
}

// With no level selected the number is 0, which is also the end of the key's name. HasKey proves
// that the key was written, which a value of 0 alone would not.
TEST_F(HudSceneTest, SceneStartCreatesTheModesBestScoreKey) {
    EXPECT_EQ(gui->levelNum, 0);
    EXPECT_TRUE(prefs().HasKey("HighScore0"));
    EXPECT_EQ(prefs().GetInt("HighScore0"), 0);
}

class StoredBestTest : public HudSceneTest {
    // The HUD reads its best at scene start, so these values must be stored before that. The 99
    // under HighScore0 is there to catch a read of the wrong key.
    void BeforeStart() override {
        prefs().SetInt("LevelSelected", 7);
        prefs().SetInt("HighScore7", 4200);
        prefs().SetInt("HighScore0", 99);
    }
};

TEST_F(StoredBestTest, SceneStartReadsTheBestOfTheSelectedMode) {
    EXPECT_EQ(gui->levelNum, 7);
    EXPECT_EQ(gui->highscore, 4200);
    EXPECT_EQ(gui->HighScoreKey(), "HighScore7");
}

}  // namespace
}  // namespace hb::testing
