// The two-tap protocol through real pointer input: the ray from the camera, the nearest
// hit, select on the first tap, pop on the second.
#include "game/BoardFixture.h"

namespace hb::testing {
namespace {

class TapTest : public BoardFixture {
  protected:
    // Colour-0 pair A at (1, 2) (2, 2), colour-0 pair B at (5, 2) (6, 2), everything else 1
    // except a lone colour 2 at (3, 5).
    void StartTwoPairs() {
        std::vector<std::string> rows = MarkedBoard(ySize, {{1, 2}, {2, 2}, {5, 2}, {6, 2}});
        rows[static_cast<size_t>(ySize - 1 - 5)] = "1 1 1 2 1 1 1";
        ASSERT_NO_FATAL_FAILURE(StartGame(0, rows));
        ASSERT_TRUE(Settle());
    }
    bool Selected(Cell c) const { return MMAt(c.x, c.y)->isSelected; }
};

TEST_F(TapTest, SecondTapOnAnyMemberPopsTheWholeGroup) {
    ASSERT_NO_FATAL_FAILURE(StartTwoPairs());
    const Piece a = At(1, 2), b = At(2, 2);
    Tap(1, 2);
    EXPECT_TRUE(Selected({1, 2}) && Selected({2, 2}));
    Tap(2, 2);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(game->adjacents.empty());
}

TEST_F(TapTest, TapElsewhereDeselectsBeforeSearching) {
    ASSERT_NO_FATAL_FAILURE(StartTwoPairs());
    Tap(1, 2);
    Tap(6, 2);
    for (Cell c : {Cell{1, 2}, Cell{2, 2}}) {
        MouseManager* m = MMAt(c.x, c.y);
        EXPECT_FALSE(m->isSelected);
        EXPECT_FALSE(m->isMatch);
        EXPECT_EQ(m->rend->material().color, MouseManager::originalColour);
    }
    EXPECT_EQ(Cells(game->adjacents), (std::vector<Cell>{{6, 2}, {5, 2}}));
    EXPECT_TRUE(Selected({5, 2}) && Selected({6, 2}));

    Tap(3, 5);  // a lone piece: the old group goes, nothing new is selected
    EXPECT_FALSE(Selected({5, 2}) || Selected({6, 2}));
    EXPECT_TRUE(game->adjacents.empty());
    EXPECT_FALSE(MouseManager::previousSelected);
    EXPECT_EQ(game->PieceCount(), 75);
}

struct BusyCase {
    const char* name;
    bool GameManager::*flag;
};

class BusyTapTest : public TapTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyTapTest, IgnoresTapsWhileBusy) {
    ASSERT_NO_FATAL_FAILURE(StartTwoPairs());
    const Piece a = At(1, 2);
    Tap(1, 2);  // a selection, so a taken tap would pop it
    const size_t alive = engine.scheduler().AliveCount();
    game->*GetParam().flag = true;
    Tap(1, 2);
    Tap(5, 2);
    EXPECT_TRUE(a);
    EXPECT_TRUE(Selected({1, 2}) && Selected({2, 2}));
    EXPECT_FALSE(Selected({5, 2}));
    EXPECT_EQ(engine.scheduler().AliveCount(), alive) << "no settled test was armed";
}

INSTANTIATE_TEST_SUITE_P(Flags, BusyTapTest,
                         ::testing::Values(BusyCase{"Moving", &GameManager::isMoving},
                                           BusyCase{"GameOver", &GameManager::gameOver}),
                         [](const auto& info) { return std::string(info.param.name); });

// A challenge game whose moves are spent waits for its verdict: no pop past the last move,
// unless pops do not count as moves at the moment.
TEST_F(TapTest, ChallengeWithNoMovesLeftTakesNoTaps) {
    std::vector<std::string> rows = MarkedBoard(ySize, {{1, 2}, {2, 2}, {5, 2}, {6, 2}});
    ASSERT_NO_FATAL_FAILURE(StartGame(3, rows));
    ASSERT_TRUE(Settle());
    const Piece a = At(1, 2);
    Tap(1, 2);
    gui->movesLeft = 0;
    Tap(1, 2);
    EXPECT_TRUE(a) << "a pop past the last move";
    EXPECT_EQ(gui->movesLeft, 0);
    game->canUpdateMoves = false;
    Tap(1, 2);
    EXPECT_FALSE(a);
    EXPECT_EQ(gui->movesLeft, 0);
}

// The settle step of the dispatcher clears a stray `isShifting` before the tap of the frame,
// so the reveal itself is the case to try.
TEST_F(TapTest, TapDuringTheRevealIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(StartGame(0, MarkedBoard(ySize, {{0, 0}, {1, 0}})));
    while (!At(0, 0)->activeSelf() || !At(1, 0)->activeSelf())
        Frame();
    ASSERT_GE(game->board.size(), 2u);
    Tap(0, 0);
    EXPECT_FALSE(MMAt(0, 0)->isSelected);
    EXPECT_TRUE(game->adjacents.empty());
}

TEST_F(TapTest, HeldPointerTapsOnce) {
    ASSERT_NO_FATAL_FAILURE(StartTwoPairs());
    const Piece a = At(1, 2);
    Press(1, 2);
    Frames(10);  // still held: no further taps, so no pop
    EXPECT_TRUE(Selected({1, 2}));
    EXPECT_TRUE(a);
    Release();
    Tap(1, 2);
    EXPECT_FALSE(a);
}

TEST_F(TapTest, TapsOnNothingOrOnAnObstacleDoNothing) {
    ASSERT_NO_FATAL_FAILURE(StartTwoPairs());
    const Piece a = At(1, 2);
    Tap(1, 2);
    PressAt({2, 2});  // the screen corner, far from the board
    Release();
    EXPECT_TRUE(Selected({1, 2}));

    // The nearest hit wins, and it has no piece behaviour: the tap is lost.
    GameObject* cover = engine.activeScene()->CreateObject("Cover");
    cover->AddComponent<HexCollider>()->radius = 0.6f;
    Vector3 p = At(1, 2)->transform().position();
    cover->transform().SetPosition({p.x, p.y, -1});
    Tap(1, 2);
    EXPECT_TRUE(a);
    Destroy(cover);
    Frame();
    Tap(1, 2);
    EXPECT_FALSE(a);
}

struct PowerUpFlagCase {
    const char* name;
    bool selectFirst;  // a group is selected before the tap
    Cell tap;
    bool expected;  // findpwrup afterwards, having been set before the tap
};

class PowerUpFlagTest : public TapTest, public ::testing::WithParamInterface<PowerUpFlagCase> {};

TEST_P(PowerUpFlagTest, TapPathsAndThePowerUpFlag) {
    ASSERT_NO_FATAL_FAILURE(StartTwoPairs());
    if (GetParam().selectFirst) Tap(1, 2);
    game->findpwrup = true;
    Tap(GetParam().tap.x, GetParam().tap.y);
    EXPECT_EQ(game->findpwrup, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PowerUpFlagTest,
    ::testing::Values(PowerUpFlagCase{"FirstTapWithNoSelection", false, {5, 2}, true},
                      PowerUpFlagCase{"FirstTapOverASelection", true, {5, 2}, false},
                      PowerUpFlagCase{"SecondTap", true, {2, 2}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb::testing
