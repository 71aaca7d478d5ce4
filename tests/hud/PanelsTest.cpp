// The game-over, ad-offer and pause panels, and the best score kept on the way out.
#include "HudTestUtil.h"

namespace hb::testing {
namespace {

// A stored best that differs from what the HUD read at scene start, so "not written" and
// "written with the same value" can be told apart.
constexpr int kStoredSentinel = 777;

// One way for a game to end, with the title it must show and whether the score replaces the stored
// best.
struct GameOverCase {
    const char* name;
    // With both flags false the case is plain mode.
    bool additMode, progMode;
    // pieces goes straight into the HUD's childCount while the board object stays empty, so the
    // panel must go by the last count and not count again.
    int pieces, score, highscore;
    // Reaching progMIN is not enough to win: 300000 of 300000 at level 12 wins, while 9000 of 5000
    // at level 3 is still "game over".
    int progMIN, progLV;
    const char* title;
    bool storesBest;
};

class GameOverTitleTest : public HudSceneTest,
                          public ::testing::WithParamInterface<GameOverCase> {};

TEST_P(GameOverTitleTest, TitleAndBestScore) {
    const GameOverCase& c = GetParam();
    game->additMode = c.additMode;
    game->progMode = c.progMode;
    game->progMIN = c.progMIN;
    game->progLV = c.progLV;
    gui->childCount = c.pieces;
    gui->score = c.score;
    gui->highscore = c.highscore;
    // Written after scene start, so the store and the HUD's own highscore differ on purpose. The
    // comparison uses the HUD's value: 501 against a highscore of 500 is stored, even though the
    // store holds 777.
    prefs().SetInt("HighScore0", kStoredSentinel);

    gui->GameOverPanel();

    EXPECT_TRUE(gui->gameOverPanel->activeSelf());
    EXPECT_EQ(gui->gameOverText->text, c.title);
    EXPECT_EQ(prefs().GetInt("HighScore0"), c.storesBest ? c.score : kStoredSentinel);
    EXPECT_EQ(gui->highscore, c.highscore);  // the value read at start stays
}

// The cases fix which title wins. A cleared board with a new best says "new highscore!", not
// "board clear". A progressive win says "you win!" although it is also a new best, and
// progOneShort stores its best under a plain "game over". An equal score, 500 against 500, is no
// new best.
INSTANTIATE_TEST_SUITE_P(
    Endings, GameOverTitleTest,
    ::testing::Values(
        GameOverCase{"plainDeadEnd", false, false, 5, 100, 500, 0, 0, "no more moves", false},
        GameOverCase{"plainClear", false, false, 0, 100, 500, 0, 0, "board clear\n+3000", false},
        GameOverCase{"plainClearNewBest", false, false, 0, 900, 500, 0, 0, "new highscore!", true},
        GameOverCase{"additiveEnd", true, false, 3, 100, 500, 0, 0, "game over", false},
        GameOverCase{"additiveEqualBest", true, false, 3, 500, 500, 0, 0, "game over", false},
        GameOverCase{"additiveOnePointMore", true, false, 3, 501, 500, 0, 0, "new highscore!",
                     true},
        GameOverCase{"progWinOnGoal", false, true, 4, 300000, 0, 300000, 12, "you win!", true},
        GameOverCase{"progOneShort", false, true, 4, 299999, 0, 300000, 12, "game over", true},
        GameOverCase{"progGoalEarlyLevel", false, true, 4, 9000, 20000, 5000, 3, "game over",
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// The state in which an ad is offered, with the reason shown as the title and the reward shown as
// the offer.
struct OfferCase {
    const char* name;
    bool chalMode, timedMode, progMode;
    int movesLeft, moves;  // moves: pieces in the move test's list
    // The timed cases sit on both sides of a limit: 1.0 second left still reads "time's up", while
    // 1.5 seconds reads "no more moves".
    float timerCount;
    // Appears in the offer text when the reward is clearing pieces: 3 gives "CLEAR 3 HEX".
    int leftOverCount;
    const char* title;
    const char* offer;
};

class AdOfferTest : public HudSceneTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(AdOfferTest, TitleAndOffer) {
    const OfferCase& c = GetParam();
    game->chalMode = c.chalMode;
    game->timedMode = c.timedMode;
    game->progMode = c.progMode;
    game->timerCount = c.timerCount;
    game->leftOverCount = c.leftOverCount;
    // The entries are only filler, the same board object each time. The cases differ in whether
    // the list is empty.
    for (int i = 0; i < c.moves; ++i)
        game->hasNeighbors.push_back(board);
    gui->movesLeft = c.movesLeft;
    gui->score = 123456;  // better than any best: the offer still stores nothing
    prefs().SetInt("HighScore0", kStoredSentinel);

    gui->ADPanel();

    EXPECT_TRUE(gui->adPanel->activeSelf());
    // The offer comes instead of the game-over panel, so that one must stay closed.
    EXPECT_FALSE(gui->gameOverPanel->activeSelf());
    EXPECT_EQ(gui->gameOverAdText->text, c.title);
    EXPECT_EQ(gui->adText->text, c.offer);
    EXPECT_EQ(prefs().GetInt("HighScore0"), kStoredSentinel);
}

// In challenge mode more moves are offered only when the moves have run out and the list still has
// entries. With an empty list, or with 4 moves to spare, the offer is to clear pieces. Timed mode
// offers seconds whatever the reason, and progressive mode offers a power-up.
INSTANTIATE_TEST_SUITE_P(Modes, AdOfferTest,
                         ::testing::Values(OfferCase{"timedOutOfTime", false, true, false, 30, 0,
                                                     1.0f, 5, "time's up", "15 MORE SECONDS"},
                                           OfferCase{"timedOutOfMoves", false, true, false, 30, 0,
                                                     1.5f, 5, "no more moves", "15 MORE SECONDS"},
                                           OfferCase{"challengeNoMovesLeft", true, false, false, 0,
                                                     2, 0, 5, "no more moves", "5 MORE MOVES"},
                                           OfferCase{"challengeNoGroupLeft", true, false, false, 0,
                                                     0, 0, 3, "no more moves", "CLEAR 3 HEX"},
                                           OfferCase{"challengeMovesToSpare", true, false, false, 4,
                                                     2, 0, 5, "no more moves", "CLEAR 5 HEX"},
                                           OfferCase{"progressive", false, false, true, 30, 0, 0, 5,
                                                     "low score", "ADD POWER-UP"},
                                           OfferCase{"plain", false, false, false, 30, 0, 0, 3,
                                                     "no more moves", "CLEAR 3 HEX"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening one panel does not close the other, so one call has to close both.
TEST_F(HudSceneTest, DontShowPanelClosesBothPanels) {
    gui->ADPanel();
    gui->GameOverPanel();
    gui->DontShowPanel();
    EXPECT_FALSE(gui->adPanel->activeSelf());
    EXPECT_FALSE(gui->gameOverPanel->activeSelf());
    gui->DontShowPanel();  // nothing shown: nothing changes
    EXPECT_FALSE(gui->adPanel->activeSelf());
}

// One way out of the game, by menu or by restart, with a score to compare with a best of 500.
struct ExitCase {
    const char* name;
    bool toMenu;
    int score;
    bool storesBest;
};

class LeaveGameTest : public HudSceneTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(LeaveGameTest, StoresOnlyABetterScoreThenLoads) {
    const ExitCase& c = GetParam();
    // The highscore the HUD holds decides, not the store: 501 is written over the sentinel 777
    // because it beats 500.
    gui->highscore = 500;
    prefs().SetInt("HighScore0", kStoredSentinel);
    gui->score = c.score;
    if (c.toMenu) {
        gui->MainMenu();
    } else {
        gui->RestartGame();
    }
    // Stored at once, before the next scene is even loaded.
    EXPECT_EQ(prefs().GetInt("HighScore0"), c.storesBest ? c.score : kStoredSentinel);
    // MainMenu and RestartGame only ask for the next scene. The change happens in the following
    // frame, so the old scene and its objects are still there when the call returns.
    EXPECT_EQ(engine.activeScene()->name(), "HudTest");
    pointer.Frame();
    EXPECT_EQ(engine.activeScene()->name(), c.toMenu ? "MenuScreen" : "SampleScene");
}

// 501 and 500 mark the limit: an equal score is not written again. Both exits are tried with a
// score that is stored and one that is not.
INSTANTIATE_TEST_SUITE_P(Ways, LeaveGameTest,
                         ::testing::Values(ExitCase{"restartBetter", false, 501, true},
                                           ExitCase{"restartEqual", false, 500, false},
                                           ExitCase{"menuBetter", true, 9000, true},
                                           ExitCase{"menuWorse", true, 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A best of 0 is shown as five zeros. Pausing also sets isMoving, which holds the board while the
// panel is open.
TEST_F(HudSceneTest, PauseWithoutABestShowsZeros) {
    gui->PausePanel();
    EXPECT_TRUE(gui->pauseText->activeSelf());
    EXPECT_TRUE(game->isMoving);
    EXPECT_EQ(gui->highscoreText->text, "00000");
}

// Pausing replaces the value read at scene start with the stored one, here 10 with 1234. The text
// "1234" also shows that a real score is not padded to five digits.
TEST_F(HudSceneTest, PauseRereadsTheStoredBest) {
    gui->highscore = 10;
    prefs().SetInt("HighScore0", 1234);
    gui->PausePanel();
    EXPECT_EQ(gui->highscore, 1234);
    EXPECT_EQ(gui->highscoreText->text, "1234");
}

// PausePanel is a toggle: the first call pauses and the second resumes. In timed mode it also
// stops the countdown and starts it again.
TEST_F(HudSceneTest, PauseTwiceResumesAndTheCountdownFollows) {
    game->timedMode = true;
    game->isCountingDown = true;
    gui->PausePanel();
    EXPECT_TRUE(gui->pauseText->activeSelf());
    EXPECT_FALSE(game->isCountingDown);
    gui->PausePanel();
    EXPECT_FALSE(gui->pauseText->activeSelf());
    EXPECT_FALSE(game->isMoving);
    EXPECT_TRUE(game->isCountingDown);
}

// isMoving is already true before the pause, so it cannot tell whether the game is paused. If the
// toggle went by it, the first press would resume instead of opening the panel.
TEST_F(HudSceneTest, PauseWhilePiecesMovePausesAndTheNextPressResumes) {
    game->isMoving = true;  // gravity running
    gui->PausePanel();
    EXPECT_TRUE(gui->pauseText->activeSelf());
    EXPECT_TRUE(game->isMoving);
    gui->PausePanel();
    EXPECT_FALSE(gui->pauseText->activeSelf());
    EXPECT_FALSE(game->isCountingDown);  // not timed mode: the countdown is left alone
}

// Resuming gives play back only when nothing else holds it.
struct ResumeCase {
    const char* name;
    bool gameOver, hexAvail;
    bool movingAfter;
};

class ResumeTest : public HudSceneTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, ClearsIsMovingOnlyWhenPlayCanGoOn) {
    const ResumeCase& c = GetParam();
    gui->PausePanel();
    // Both flags are set between the two calls, as if the game had ended or gravity had been
    // requested while the panel was open.
    game->gameOver = c.gameOver;
    game->hexAvail = c.hexAvail;
    gui->PausePanel();
    EXPECT_FALSE(gui->pauseText->activeSelf());
    EXPECT_EQ(game->isMoving, c.movingAfter);
}

// Only AtRest clears isMoving. The panel closes in all three cases, but a finished game or
// requested gravity keeps the board held.
INSTANTIATE_TEST_SUITE_P(States, ResumeTest,
                         ::testing::Values(ResumeCase{"AtRest", false, false, false},
                                           ResumeCase{"GameOver", true, false, true},
                                           ResumeCase{"GravityRequested", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixture gives the clip and the audio source to the controller, not to the HUD. Plays are
// counted by the clip's name, so two calls must count 2.
TEST_F(HudSceneTest, SelectSoundPlaysOnTheControllersSource) {
    gui->PlaySelectSFX();
    gui->PlaySelectSFX();
    EXPECT_EQ(engine.audio().PlayCount("selectButtonSFX"), 2);
}

}  // namespace
}  // namespace hb::testing
