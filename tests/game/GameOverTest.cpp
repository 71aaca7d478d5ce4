// The delayed move test two seconds after a tap on a settled board, and its verdicts.
#include <functional>

#include "game/BoardFixture.h"

namespace hb::testing {
namespace {

constexpr int kTwoSeconds = 120;

enum class Verdict { None, Offer, End };

struct VerdictCase {
    const char* name;
    int levelSelected;
    std::vector<std::string> rows;
    std::function<void(GameManager&, GUIManager&)> setup;
    Verdict verdict;
    int leftOverCount;
};

void Nothing(GameManager&, GUIManager&) {}

class VerdictTest : public BoardFixture, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, JudgesTheBoardTwoSecondsAfterATap) {
    const VerdictCase& c = GetParam();
    ySize = static_cast<int>(c.rows.size());
    ASSERT_NO_FATAL_FAILURE(StartGame(c.levelSelected, c.rows));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Rows(), c.rows) << "the layout is at rest";
    // The situation is set up after the tap that arms the test: a challenge game with no
    // moves left takes no more taps.
    Tap(3, 0);
    c.setup(*game, *gui);
    Frames(kTwoSeconds - 2);
    EXPECT_FALSE(game->gameOver) << "judged too early";
    Frames(2);

    EXPECT_EQ(game->gameOverAD, c.verdict == Verdict::Offer);
    EXPECT_EQ(game->gameOver, c.verdict != Verdict::None);
    EXPECT_EQ(game->isMoving, c.verdict != Verdict::None);
    EXPECT_EQ(gui->adPanel->activeSelf(), c.verdict == Verdict::Offer);
    EXPECT_EQ(gui->gameOverPanel->activeSelf(), c.verdict == Verdict::End);
    EXPECT_EQ(LogCount("GameOver"), c.verdict == Verdict::End ? 1 : 0);
    EXPECT_EQ(game->leftOverCount, c.leftOverCount);
    if (game->timedMode && c.verdict == Verdict::End) {
        EXPECT_FALSE(game->isCountingDown);
    }
}

const std::vector<std::string> kLone{". . . . . . .", ". 1 2 3 . . . ."};
const std::vector<std::string> kLoneEight{". . . . . . .", "1 2 1 2 1 2 1 2"};
const std::vector<std::string> kPair{". . . . . . .", "1 1 2 3 1 2 3 1"};

INSTANTIATE_TEST_SUITE_P(
    Modes, VerdictTest,
    ::testing::Values(
        VerdictCase{"PlainNoGroupOffersClearing", 0, kLone, Nothing, Verdict::Offer, 3},
        VerdictCase{"PlainOfferClearsAtMostFive", 0, kLoneEight, Nothing, Verdict::Offer, 5},
        VerdictCase{"PlainWithAGroupPlaysOn", 0, kPair, Nothing, Verdict::None, 0},
        VerdictCase{"AdditiveLikePlain", 2, kLone, Nothing, Verdict::Offer, 3},
        VerdictCase{"ChallengeOutOfMovesOffersEvenWithGroups", 3, kPair,
                    [](GameManager&, GUIManager& g) { g.movesLeft = 0; }, Verdict::Offer, 5},
        VerdictCase{"ChallengeStuckWithMovesLeft", 3, kLone, Nothing, Verdict::Offer, 3},
        VerdictCase{"ChallengeWithAGroupPlaysOn", 3, kPair, Nothing, Verdict::None, 0},
        VerdictCase{"TimedNoMoveEndsWithTimeLeft", 4, kLone, Nothing, Verdict::End, 0},
        VerdictCase{"TimedWithAGroupPlaysOn", 4, kPair, Nothing, Verdict::None, 0},
        VerdictCase{"TimedOutWithAGroupOffersTime", 4, kPair,
                    [](GameManager& m, GUIManager&) { m.timerCount = 0; }, Verdict::Offer, 5}),
    [](const auto& info) { return std::string(info.param.name); });

class GameOverTest : public BoardFixture {};

TEST_F(GameOverTest, EmptiedBoardEndsTheGameWithTheClearBonus) {
    ySize = 1;
    ASSERT_NO_FATAL_FAILURE(StartGame(0, {". . 0 0 . . . ."}));
    ASSERT_TRUE(Settle());
    Tap(2, 0);  // select: the board is settled, so the move test is armed
    Tap(2, 0);  // pop: the pieces are still children, so no end yet
    EXPECT_FALSE(game->gameOver);
    EXPECT_EQ(game->PieceCount(), 0);
    Frames(kTwoSeconds);
    EXPECT_TRUE(game->gameOver);
    EXPECT_FALSE(game->gameOverAD);
    EXPECT_EQ(LogCount("GameOver"), 1);
    EXPECT_TRUE(gui->gameOverPanel->activeSelf());
    EXPECT_EQ(gui->score, 2 * 200 + 3000);
}

// Three move tests are pending when the last group pops; the first ends the game, the
// later ones must change nothing: no second log line, no bonus added again, no higher best.
TEST_F(GameOverTest, TheGameEndsOnce) {
    ySize = 1;
    ASSERT_NO_FATAL_FAILURE(StartGame(0, {". . 0 0 1 1 . ."}));
    ASSERT_TRUE(Settle());
    Tap(2, 0);  // select the 0s: first pending test
    Tap(4, 0);  // select the 1s instead: second pending test
    Tap(4, 0);  // pop them
    Frames(2);
    ASSERT_TRUE(AtRest());
    Tap(2, 0);  // select the 0s again: third pending test
    Tap(2, 0);  // pop: the board is empty
    ASSERT_EQ(game->PieceCount(), 0);

    int frames = 0;
    while (!game->gameOver && frames++ < kTwoSeconds)
        Frame();
    ASSERT_TRUE(game->gameOver);
    const int score = gui->score;
    EXPECT_EQ(score, 4 * 200 + 3000);
    EXPECT_EQ(prefs::HighScore(0), score);

    Frames(30);  // the other two tests come due
    EXPECT_EQ(LogCount("GameOver"), 1);
    EXPECT_EQ(gui->score, score);
    EXPECT_EQ(prefs::HighScore(0), score);
    EXPECT_TRUE(game->gameOver);
}

struct SecondOfferCase {
    const char* name;
    int levelSelected;
    std::function<void(GameManager&, GUIManager&)> setup;
};

class SecondOfferTest : public BoardFixture,
                        public ::testing::WithParamInterface<SecondOfferCase> {};

// The challenge rule without moves and the timed rule without time do not wait for a
// settled board, so only the pending offer keeps a second test from offering again.
TEST_P(SecondOfferTest, PendingOfferBlocksASecondOne) {
    ySize = 1;
    ASSERT_NO_FATAL_FAILURE(StartGame(GetParam().levelSelected, {". . 1 1 2 3 . ."}));
    ASSERT_TRUE(Settle());
    Tap(2, 0);
    Frames(10);
    Tap(5, 0);
    GetParam().setup(*game, *gui);
    int frames = 0;
    while (!game->gameOverAD && frames++ < kTwoSeconds)
        Frame();
    ASSERT_TRUE(game->gameOverAD);
    EXPECT_EQ(game->leftOverCount, 4);

    gui->adPanel->SetActive(false);
    RemoveCell(5, 0);  // a second offer would count three pieces
    Frames(30);
    EXPECT_FALSE(gui->adPanel->activeSelf());
    EXPECT_EQ(game->leftOverCount, 4);
    EXPECT_EQ(LogCount("GameOver"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SecondOfferTest,
    ::testing::Values(SecondOfferCase{"ChallengeOutOfMoves", 3,
                                      [](GameManager&, GUIManager& g) { g.movesLeft = 0; }},
                      SecondOfferCase{"TimedOut", 4,
                                      [](GameManager& m, GUIManager&) { m.timerCount = 0; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameOverTest, ValidHexesAreTheBoardsChildrenInOrder) {
    ySize = 2;
    ASSERT_NO_FATAL_FAILURE(StartGame(0, {". . . 1 . . .", "1 2 3 0 . . . ."}));
    game->destroy.push_back(At(0, 0));  // stale scratch is cleared first
    PieceList& list = game->GetValidHexToDestroy();
    EXPECT_EQ(&list, &game->destroy);
    ASSERT_EQ(list.size(), 5u);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].get(),
                  boardObject->transform().GetChild(static_cast<int>(i))->gameObject());
    }
}

}  // namespace
}  // namespace hb::testing
