// Power-ups: the highest open piece, the power-up drop, and what lightning, destroy and
// shuffle pieces add to the group of a first tap.
#include "game/ProgFixture.h"

namespace hb::testing {
namespace {

// --- the highest open piece ------------------------------------------------------------------

struct HighestCase {
    const char* name;
    std::vector<std::string> rows;  // top row first
    Cell expected;
};

class ProgHighestHexTest : public ProgFixture, public ::testing::WithParamInterface<HighestCase> {};

TEST_P(ProgHighestHexTest, FindsTheRightMostOpenPieceOfTheHighestRow) {
    const HighestCase& c = GetParam();
    ySize = static_cast<int>(c.rows.size());
    ASSERT_NO_FATAL_FAILURE(StartGame(0, c.rows));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(game->ProgFindHighestHex(), c.expected);
    EXPECT_EQ(game->xSize, HexBoard::RowWidth(ySize - 1)) << "left at the top row's width";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ProgHighestHexTest,
    ::testing::Values(
        HighestCase{"FullBoardFallsBackToCornerCell",
                    {"1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1", "1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1"},
                    {0, 0}},
        // Row 0 counts here, unlike the additive search; the right-most piece wins.
        HighestCase{"OnlyRowZeroOpen",
                    {". . . . . . .", ". . . . . . . .", ". . . . . . .", "1 2 1 2 1 2 1 2"},
                    {7, 0}},
        // (3, 0) has only its up-left cell free: not open. (2, 0) has its up-right free.
        HighestCase{"UpLeftFreeIsNotEnough", {"1 2 . 2 1 2 1", "2 1 2 1 2 1 2 1"}, {2, 0}},
        // The last piece of an even row looks at (6, y+1).
        HighestCase{"EvenRowEndLooksUpLeft", {"1 2 1 2 1 2 .", "2 1 2 1 2 1 2 1"}, {7, 0}},
        // Odd rows need both cells above free: (4, 1) and (6, 1) have one taken.
        HighestCase{"OddRowNeedsBothCellsAbove",
                    {"1 2 1 2 1 . . 1", "1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1"},
                    {5, 1}},
        HighestCase{"HighestRowBeatsRightMost",
                    {". . . . . . .", "1 2 1 . . . . .", "1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1",
                     "1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1"},
                    {2, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the power-up drop ---------------------------------------------------------------------------

class DropTest : public ProgFixture {};

TEST_F(DropTest, NewPieceAimsAtTheRowAboveTheHighestOpenPiece) {
    ySize = 6;
    ASSERT_NO_FATAL_FAILURE(StartGame(0, {". . . . . . .", "1 2 1 . . . . .", "1 2 1 2 1 2 1",
                                          "2 1 2 1 2 1 2 1", "1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1"}));
    ASSERT_TRUE(Settle());
    const int before = game->PieceCount();
    // Row 5 is odd: the column is drawn from [0, 7); then the colour, then the power-up.
    for (int v : {3, 0, 1})
        engine.random().Queue(v);
    game->InstantiatePowerup();
    EXPECT_EQ(engine.random().queued(), 0u);
    EXPECT_TRUE(engine.random().error().empty()) << engine.random().error();

    const Piece p = At(3, 5);
    ASSERT_TRUE(p);
    MouseManager* m = MMAt(3, 5);
    EXPECT_EQ(p->name, "( 3, 5 )");
    EXPECT_EQ(ColourOf(p), 0);
    EXPECT_EQ(PowerupOf(m), 'L') << "the second candidate icon";
    EXPECT_TRUE(m->powerupActive);
    EXPECT_FALSE(p->activeSelf());
    EXPECT_FALSE(m->canMove);
    EXPECT_FALSE(game->hexAvail);
    EXPECT_EQ(game->board, PieceList{p});
    EXPECT_EQ(game->boardOn, PieceList{p});
    EXPECT_EQ(game->PieceCount(), before + 1);
    const Vector3 lp = p->transform().localPosition();
    EXPECT_NEAR(lp.x, game->CellPosition(3, 5).x, 1e-4f);
    EXPECT_NEAR(lp.y, game->CellPosition(3, 5).y, 1e-4f);
    EXPECT_EQ(p->transform().localScale(), At(2, 4)->transform().localScale());

    // Revealed, released, and gravity takes it down to the heap.
    ASSERT_TRUE(SettleGravity());
    EXPECT_FALSE(At(3, 5));
    EXPECT_TRUE(At(3, 4) == p);
    EXPECT_TRUE(p->activeSelf());
    EXPECT_TRUE(m->canMove);
    ExpectConsistentGrid();
}

TEST_F(DropTest, TakenCellAddsNothing) {
    ySize = 4;
    ASSERT_NO_FATAL_FAILURE(
        StartGame(0, {"1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1", "1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1"}));
    ASSERT_TRUE(Settle());
    game->hexAvail = true;  // to see that nothing is touched
    // A full board: no piece is open, the drop aims at row 1, and (4, 1) is taken.
    engine.random().Queue(4);
    engine.random().Queue(6);  // must stay: no colour is drawn
    game->InstantiatePowerup();
    EXPECT_EQ(engine.random().queued(), 1u);
    engine.random().ClearQueue();
    EXPECT_EQ(game->PieceCount(), 30);
    EXPECT_TRUE(game->board.empty());
    EXPECT_TRUE(game->boardOn.empty());
    EXPECT_TRUE(game->hexAvail);
}

TEST_F(DropTest, EmptyBoardHasNoAnchorAndDrawsNothing) {
    ySize = 2;
    ASSERT_NO_FATAL_FAILURE(StartGame(0, {". . . . . . .", ". . . . . . . ."}));
    Frames(2);
    engine.random().Queue(5);
    game->InstantiatePowerup();
    EXPECT_EQ(engine.random().queued(), 1u) << "no column drawn";
    engine.random().ClearQueue();
    EXPECT_EQ(game->PieceCount(), 0);
    EXPECT_TRUE(game->board.empty());
}

// --- what a first tap selects
// ----------------------------------------------------------------------

struct SelectCase {
    const char* name;
    std::vector<std::string> rows;  // four rows, top first
    Cell tapped;
    std::vector<Cell> group;  // `adjacents` after the first tap, in order
};

class PowerupSelectTest : public ProgFixture, public ::testing::WithParamInterface<SelectCase> {
  protected:
    void SetUp() override {
        ProgFixture::SetUp();
        ySize = 4;
    }
};

TEST_P(PowerupSelectTest, FirstTapSelectsWhatThePowerupAdds) {
    const SelectCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(1, c.rows));
    ASSERT_TRUE(Settle());
    Tap(c.tapped.x, c.tapped.y);
    EXPECT_EQ(Cells(game->adjacents), c.group);
    for (const Piece& p : game->adjacents)
        EXPECT_TRUE(GameManager::MM(p)->isSelected) << p->name;
    EXPECT_TRUE(game->findpwrup);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PowerupSelectTest,
    ::testing::Values(
        // No same-colour neighbour: the power-up alone selects the piece.
        SelectCase{"LoneShuffleSelectsItself",
                   {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "1 1 1 0S 1 1 1", "1 1 1 1 1 1 1 1"},
                   {3, 1},
                   {{3, 1}}},
        // The corner has only two neighbours; their colours do not matter.
        SelectCase{"DestroyInCorner",
                   {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "2 1 1 1 1 1 1", "0D 3 1 1 1 1 1 1"},
                   {0, 0},
                   {{0, 0}, {0, 1}, {1, 0}}},
        SelectCase{"LightningTakesItsWholeColour",
                   {"2 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "1 1 1 2L 1 1 1", "1 1 1 1 1 1 1 2"},
                   {3, 1},
                   {{7, 0}, {3, 1}, {0, 3}}},
        // Its neighbourhood in the search's order, then the lightning neighbour's colour.
        SelectCase{"DestroyNextToLightning",
                   {"2 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "1 1 1 0D 2L 1 1", "1 1 1 1 1 1 1 2"},
                   {3, 1},
                   {{3, 1}, {4, 0}, {3, 0}, {4, 2}, {3, 2}, {2, 1}, {4, 1}, {7, 0}, {0, 3}}},
        // Each destroy piece adds its own neighbourhood once.
        SelectCase{
            "TwoDestroyNeighbours",
            {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "1 1 1 0D 2D 1 1", "1 1 1 1 1 1 1 1"},
            {3, 1},
            {{3, 1}, {4, 0}, {3, 0}, {4, 2}, {3, 2}, {2, 1}, {4, 1}, {5, 0}, {5, 2}, {5, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

class PowerupTapTest : public ProgFixture {
  protected:
    void SetUp() override {
        ProgFixture::SetUp();
        ySize = 4;
    }
};

TEST_F(PowerupTapTest, GroupWithTwoLightningPiecesTriggersOnlyTheFirstFound) {
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(
        1, {"0 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "1 1 0L 0 0L 1 1", "1 1 1 1 1 1 1 0"}));
    ASSERT_TRUE(Settle());
    Tap(3, 1);  // the plain middle piece
    // The search finishes with (4, 1) first; its lightning adds the colour unmarked, and
    // the unwinding search lists (3, 1) and (2, 1) again. Kept that way: the pop counts
    // every entry.
    EXPECT_EQ(Cells(game->adjacents),
              (std::vector<Cell>{{4, 1}, {7, 0}, {2, 1}, {3, 1}, {0, 3}, {3, 1}, {2, 1}}));
    EXPECT_TRUE(MMAt(4, 1)->pwrupChecked);
    EXPECT_FALSE(MMAt(2, 1)->pwrupChecked) << "the second lightning is never handled";
    EXPECT_TRUE(game->findpwrup);
    Tap(3, 1);
    EXPECT_EQ(game->blocksDestroyed, 7);
    EXPECT_EQ(gui->blocks, 7);
    EXPECT_FALSE(game->findpwrup) << "cleared by the second tap";
}

TEST_F(PowerupTapTest, DeselectingClearsTheCheckSoTheNextTapAppliesItAgain) {
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(
        1, {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "2 2 1 1 1 1 1", "0D 3 1 1 1 1 1 3"}));
    ASSERT_TRUE(Settle());
    Tap(0, 0);
    EXPECT_TRUE(MMAt(0, 0)->pwrupChecked);
    Tap(7, 0);  // a lone piece: drops the selection, selects nothing
    EXPECT_FALSE(MMAt(0, 0)->pwrupChecked);
    EXPECT_FALSE(MMAt(0, 0)->isSelected);
    EXPECT_FALSE(game->findpwrup);
    Tap(0, 0);
    EXPECT_EQ(Cells(game->adjacents), (std::vector<Cell>{{0, 0}, {0, 1}, {1, 0}}));
}

TEST_F(PowerupTapTest, LoneShufflePopsAloneAndStartsTheShuffle) {
    ASSERT_NO_FATAL_FAILURE(StartWithPowerups(
        1, {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "1 1 1 0S 1 1 1", "1 1 1 1 1 1 1 1"}));
    ASSERT_TRUE(Settle());
    Tap(3, 1);
    Press(3, 1);
    EXPECT_EQ(game->blocksDestroyed, 1);
    EXPECT_FALSE(game->hexAvail) << "the shuffle runs before gravity";
    EXPECT_EQ(game->shuffleRemove.size(), 29u);
    EXPECT_EQ(game->shuffle.size(), 29u);
    EXPECT_EQ(game->shufflePos.size(), 29u);
    EXPECT_EQ(game->shuffleCoor.size(), 29u);
    Release();
    ASSERT_TRUE(SettleGravity());
    EXPECT_EQ(game->PieceCount(), 29);
    ExpectConsistentGrid();
}

}  // namespace
}  // namespace hb::testing
