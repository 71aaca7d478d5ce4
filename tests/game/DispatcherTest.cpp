// The frame dispatcher around the reveal: held pieces, and the timed mode's countdown.
#include "game/BoardFixture.h"

namespace hb::testing {
namespace {

class DispatcherTest : public BoardFixture {};

TEST_F(DispatcherTest, HeldPiecesAreReleasedTogetherWhenTheRevealEnds) {
    ASSERT_NO_FATAL_FAILURE(StartGame(0));
    PieceList held(game->board.begin(), game->board.begin() + 3);
    for (const Piece& p : held) {
        GameManager::MM(p)->canMove = false;
        game->boardOn.push_back(p);
    }
    while (game->board.size() > 0) {
        ASSERT_EQ(game->boardOn.size(), 3u);
        Frame();
    }
    EXPECT_TRUE(game->boardOn.empty());
    for (const Piece& p : held)
        EXPECT_TRUE(GameManager::MM(p)->canMove);

    // One delayed scan was started for them (the full board's own scan ends at once).
    Frame();
    EXPECT_EQ(engine.scheduler().AliveCount(), 1u);
    Frames(11);
    EXPECT_EQ(engine.scheduler().AliveCount(), 0u);
}

class CountdownTest : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartGame(4));
    }
    bool Paused() const { return gui->pauseText->activeSelf(); }
};

TEST_F(CountdownTest, StartsHalfASecondAfterTheRevealAndCountsDown) {
    RunReveal();
    EXPECT_FALSE(game->firstCountDown);
    Frames(29);
    EXPECT_FALSE(game->isCountingDown);
    Frame();
    EXPECT_TRUE(game->isCountingDown);
    EXPECT_EQ(game->timerCount, 30.0f);
    Frames(60);
    EXPECT_NEAR(game->timerCount, 29.0f, 1e-3f);
}

TEST_F(CountdownTest, WaitsForThePauseToEnd) {
    gui->pauseText->SetActive(true);
    RunReveal();
    Frames(60);
    EXPECT_TRUE(game->firstCountDown);
    EXPECT_FALSE(game->isCountingDown);
    game->isCountingDown = true;  // whatever sets it, the pause clears it again
    Frame();
    EXPECT_FALSE(game->isCountingDown);

    gui->pauseText->SetActive(false);
    Frame();
    EXPECT_FALSE(game->firstCountDown);
    Frames(30);
    EXPECT_TRUE(game->isCountingDown);
}

TEST_F(CountdownTest, LandingExactlyOnZeroEndsItAndJudgesOnce) {
    RunReveal();
    Frames(31);
    ASSERT_TRUE(game->isCountingDown);
    game->timerCount = Time::deltaTime();
    Frame();
    EXPECT_EQ(game->timerCount, 0.0f);
    EXPECT_FALSE(game->isCountingDown);
    EXPECT_EQ(gui->timerText->text, "time: 0s");
    Frames(119);
    EXPECT_FALSE(game->gameOverAD);
    Frame();  // two seconds on: time is up with groups left, so time is offered
    EXPECT_TRUE(game->gameOverAD);
    EXPECT_EQ(game->timerCount, 0.0f);
    Frames(200);
    EXPECT_EQ(engine.scheduler().AliveCount(), 0u);
}

}  // namespace
}  // namespace hb::testing
