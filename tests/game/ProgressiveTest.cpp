// Progressive mode: the first level, the level clear and the advance through the level
// table, the goal tests, and the end of the run.
#include "game/ProgFixture.h"

namespace hb::testing {
namespace {

class ProgressiveTest : public ProgFixture {
  protected:
    // A dead board at level counter `lv` (its goal set as the advance would have) with
    // `score` on the counter; the board carries no power-up.
    void StartDeadLevel(int lv, int goal, int score) {
        ASSERT_NO_FATAL_FAILURE(StartWithPowerups(1, DeadBoard(ySize)));
        ASSERT_TRUE(Settle());
        game->progLV = lv;
        game->progMIN = goal;
        gui->extra = score;
        gui->score = score;
    }
    // A first tap that selects nothing arms the move test; runs the frames until the
    // test is due: it runs in the next frame, two seconds after the tap.
    void TapAndWaitForTheTest() {
        Tap(0, 0);
        Frames(118);
    }
};

TEST_F(ProgressiveTest, NewGameIsLevelTwoOnTheHudWithFourColoursAndTwoPowerups) {
    ASSERT_NO_FATAL_FAILURE(StartGame(1));
    EXPECT_EQ(game->progLV, 1);
    EXPECT_EQ(game->progMIN, 30000);
    EXPECT_EQ(game->level, 4);
    EXPECT_FALSE(game->proglvlchanged);
    EXPECT_EQ(gui->proMinScoreText->text, "level 2: 30000");
    EXPECT_TRUE(gui->progPanel->activeSelf());
    EXPECT_FALSE(gui->scorePanel->activeSelf());
    EXPECT_EQ(PowerupCount(), 2);
    EXPECT_LE(ColoursInPlay(), 4);
    for (int y = 0; y < ySize; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x)
            EXPECT_LT(ColourAt(x, y), 4);
    }
}

// The advance into a level: its goal, its colours, its power-up pieces and its HUD text.
struct AdvanceCase {
    const char* name;
    int from;      // level counter being cleared
    int fromGoal;  // its goal
    int colours;   // `level` after the advance
    int powerups;
    const char* hud;
};

class AdvanceTest : public ProgressiveTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(AdvanceTest, ClearPopsTheRestAndRebuildsASecondLater) {
    const AdvanceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartDeadLevel(c.from, c.fromGoal, c.fromGoal));
    std::vector<Piece> old;
    for (int y = 0; y < ySize; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x)
            old.push_back(At(x, y));
    }
    const int scoreBefore = gui->score;
    TapAndWaitForTheTest();
    EXPECT_FALSE(game->proglvlchanged);
    Frame();  // the test runs: everything pops at once, with one sound
    EXPECT_TRUE(game->proglvlchanged);
    EXPECT_EQ(Plays("popSFX"), 1);
    for (const Piece& p : old)
        EXPECT_FALSE(p) << "gone at the end of the clear's frame";
    EXPECT_TRUE(game->adjacents.empty());
    EXPECT_EQ(gui->score, scoreBefore) << "the clear scores nothing";

    Frames(59);
    EXPECT_EQ(game->PieceCount(), 0);
    EXPECT_EQ(game->progLV, c.from);
    Frame();  // one second after the clear
    EXPECT_EQ(game->progLV, c.from + 1);
    EXPECT_FALSE(game->proglvlchanged);
    EXPECT_EQ(game->level, c.colours);
    EXPECT_EQ(gui->proMinScoreText->text, c.hud);
    EXPECT_EQ(game->PieceCount(), 75);
    EXPECT_EQ(PowerupCount(), c.powerups);
    EXPECT_EQ(ColoursInPlay(), c.colours);
    ASSERT_TRUE(Settle());
    ExpectConsistentGrid();
    for (int y = 0; y < ySize; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            EXPECT_TRUE(At(x, y)->activeSelf());
            EXPECT_EQ(At(x, y)->transform().localScale(), game->savedScale);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, AdvanceTest,
    ::testing::Values(AdvanceCase{"ToTwo", 1, 30000, 4, 1, "level 3: 59000"},
                      AdvanceCase{"ToThree", 2, 59000, 5, 2, "level 4: 93000"},
                      AdvanceCase{"ToEight", 7, 197000, 7, 4, "level 9: 243000"},
                      AdvanceCase{"ToTwelve", 11, 318000, 8, 4, "to win: 345000"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a dead end does with the score against the goal.
struct DeadEndCase {
    const char* name;
    int lv;
    int goal;
    int score;
    bool clears;        // level clear and advance
    bool offer;         // extra-power-up offer
    const char* title;  // game-over title, or "" when the game goes on
};

class DeadEndTest : public ProgressiveTest, public ::testing::WithParamInterface<DeadEndCase> {};

TEST_P(DeadEndTest, ScoreAgainstTheGoalDecides) {
    const DeadEndCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartDeadLevel(c.lv, c.goal, c.score));
    TapAndWaitForTheTest();
    Frame();
    EXPECT_EQ(game->proglvlchanged, c.clears);
    EXPECT_EQ(game->gameOverAD, c.offer);
    EXPECT_EQ(gui->adPanel->activeSelf(), c.offer);
    if (c.offer) {
        EXPECT_EQ(gui->gameOverAdText->text, "low score");
        EXPECT_EQ(gui->adText->text, "ADD POWER-UP");
    }
    EXPECT_EQ(gui->gameOverPanel->activeSelf(), std::string(c.title) != "");
    if (std::string(c.title) != "") {
        EXPECT_EQ(gui->gameOverText->text, c.title);
    }
    Frames(61);
    EXPECT_EQ(game->progLV, c.clears ? c.lv + 1 : c.lv);
}

INSTANTIATE_TEST_SUITE_P(
    Goals, DeadEndTest,
    ::testing::Values(DeadEndCase{"GoalReachedExactly", 1, 30000, 30000, true, false, ""},
                      DeadEndCase{"OnePointShort", 1, 30000, 29999, false, true, ""},
                      // A score carried past the next goal advances at the first dead end.
                      DeadEndCase{"ScoreCarriedPastTheGoal", 2, 59000, 70000, true, false, ""},
                      DeadEndCase{"LastLevelWon", 12, 345000, 345000, false, false, "you win!"},
                      DeadEndCase{"LastLevelShort", 12, 345000, 344999, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressiveTest, PowerupPieceCountsAsAMove) {
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(1, DeadBoard(ySize, {{{5, 5}, "D"}})));
    ASSERT_TRUE(Settle());
    gui->extra = gui->score = 50000;
    TapAndWaitForTheTest();
    Frame();
    EXPECT_FALSE(game->hasNeighbors.empty());
    EXPECT_FALSE(game->proglvlchanged);
    EXPECT_FALSE(game->gameOver);
    EXPECT_EQ(game->progLV, 1);
}

// The board emptied by play: the board-clear bonus counts toward the goal.
struct EmptiedCase {
    const char* name;
    int lv;
    int goal;
    int extra;  // the score before the last pop of two pieces (400)
    int nextLv;
    const char* title;
};

class EmptiedTest : public ProgressiveTest, public ::testing::WithParamInterface<EmptiedCase> {};

TEST_P(EmptiedTest, BonusDecides) {
    const EmptiedCase& c = GetParam();
    ySize = 2;
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(1, {". . . . . . .", ". . . 0 0 . . ."}));
    ASSERT_TRUE(Settle());
    game->progLV = c.lv;
    game->progMIN = c.goal;
    gui->extra = c.extra;
    Tap(3, 0);
    Tap(3, 0);
    for (int n = 0; n < 60 && game->PieceCount() == 0 && game->progLV == c.lv && !game->gameOver;
         ++n)
        Frame();
    EXPECT_EQ(game->progLV, c.nextLv);
    if (c.nextLv != c.lv) {
        EXPECT_EQ(gui->score, c.extra + 400 + 3000) << "the bonus is added as the level ends";
        EXPECT_EQ(game->PieceCount(), 8 + 7);
        EXPECT_FALSE(game->proglvlchanged);
    } else {
        EXPECT_TRUE(game->gameOver);
        EXPECT_EQ(gui->gameOverText->text, c.title);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, EmptiedTest,
    ::testing::Values(EmptiedCase{"BonusReachesTheGoal", 1, 30000, 26600, 2, ""},
                      EmptiedCase{"BonusFallsShort", 1, 30000, 26599, 1, "game over"},
                      EmptiedCase{"LastLevel", 12, 345000, 341600, 12, "you win!"}),
    [](const auto& info) { return std::string(info.param.name); });

// Random play through several levels: the score is set well past the goals so that every
// dead end clears the level, and taps land at random moments, during shuffles, level
// clears and rebuilds too. Whenever the board rests, the grid must be whole.
class ProgressiveSoakTest : public ProgFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ProgressiveSoakTest, RandomTapsThroughLevelChangesKeepTheGridWhole) {
    const int seed = GetParam();
    engine.random().Seed(static_cast<uint64_t>(seed));
    ASSERT_NO_FATAL_FAILURE(StartGame(1));
    ASSERT_TRUE(Settle());
    // Far past every goal but the last one's, so dead ends advance.
    gui->extra = 340000;
    const int startLevel = game->progLV;
    const int pops = PlayRandomly(seed, 120, 40, true);
    if (HasFailure()) return;
    const bool rested = SettleGravity();
    if (!game->gameOver) {
        ASSERT_TRUE(rested) << "seed " << seed;
    }
    ExpectConsistentGrid();
    EXPECT_GT(pops, 0) << "seed " << seed;
    RecordProperty("levels", game->progLV - startLevel);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProgressiveSoakTest, ::testing::Range(1, 17));

}  // namespace
}  // namespace hb::testing
