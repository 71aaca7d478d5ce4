// Additive rows: where the next row goes, how its pieces are laid, and how the game ends
// at the top.
#include "game/BoardFixture.h"

namespace hb::testing {
namespace {

constexpr int kAdditive = 2;

class AdditiveTest : public BoardFixture {
  protected:
    // Frames until a row has been laid (its pieces wait for the reveal); false if none comes.
    bool RunUntilRowLaid(int limit = 120) {
        for (int n = 0; n < limit; ++n) {
            Frame();
            if (!game->board.empty()) return true;
        }
        return false;
    }
    void QueueColours(const std::vector<int>& colours) {
        for (int c : colours)
            engine.random().Queue(c);
    }
};

// The anchor of the next row, on boards at rest (plain mode, so nothing is laid by itself).
struct HighestCase {
    const char* name;
    std::vector<std::string> rows;  // top row first
    Cell expected;
};

class HighestHexTest : public AdditiveTest, public ::testing::WithParamInterface<HighestCase> {};

TEST_P(HighestHexTest, FindsTheAnchor) {
    const HighestCase& c = GetParam();
    ySize = static_cast<int>(c.rows.size());
    ASSERT_NO_FATAL_FAILURE(StartGame(0, c.rows));
    RunReveal();
    ASSERT_EQ(Rows(), c.rows);
    EXPECT_EQ(game->findHighestHex(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, HighestHexTest,
    ::testing::Values(
        HighestCase{"EmptyBoard", {". . . . . . .", ". . . . . . . ."}, {0, 0}},
        // Row 0 never replaces the starting pair, even when (0, 0) is empty.
        HighestCase{"OnlyTheBottomRow", {". . . . . . .", ". . 1 2 1 2 1 2"}, {0, 0}},
        HighestCase{"LeftMostOfTheHighestRow",
                    {". . . . . . .", ". . . 1 . 2 . .", "1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1"},
                    {3, 2}},
        // The last column of an even row has no up-right cell; it looks up-left instead.
        HighestCase{"LastColumnOfAnEvenRow",
                    {". . . . . . .", ". . . . . . . 3", "1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1"},
                    {7, 2}},
        HighestCase{"OddRowPiece",
                    {". . . . . . . .", ". . . . . 3 .", "2 1 2 1 2 1 2 1"},
                    {5, 1}},
        HighestCase{"TopRowTaken",
                    {". . . . 3 . .", "1 2 1 2 1 2 1 2", "2 1 2 1 2 1 2", "1 2 1 2 1 2 1 2"},
                    {-1, 2}}),
    [](const ::testing::TestParamInfo<HighestCase>& info) { return std::string(info.param.name); });

// The row's pieces land on the cells of the new row, whichever parity and anchor column:
// hidden, held, named and filed, in the reveal lists, with the anchor's scale.
struct RowCase {
    const char* name;
    std::vector<Cell> pair;  // the group popped at the top of the heap
    int heapTop;             // the highest row before the pop
    Cell anchor;
};

class RowLayoutTest : public AdditiveTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowLayoutTest, LaysTheRowOnItsCells) {
    const RowCase& c = GetParam();
    std::vector<std::string> rows = MarkedBoard(ySize, c.pair);
    for (int y = c.heapTop + 1; y < ySize; ++y) {
        std::string& line = rows[static_cast<size_t>(ySize - 1 - y)];
        for (char& ch : line)
            ch = ch == ' ' ? ' ' : '.';
    }
    ASSERT_NO_FATAL_FAILURE(StartGame(kAdditive, rows));
    ASSERT_TRUE(Settle());
    const Vector3 anchorScale = At(c.anchor.x, c.anchor.y)->transform().localScale();
    Tap(c.pair[0].x, c.pair[0].y);
    Tap(c.pair[0].x, c.pair[0].y);
    ASSERT_TRUE(RunUntilRowLaid());

    const int e = c.heapTop + 1;
    ASSERT_EQ(static_cast<int>(game->board.size()), HexBoard::RowWidth(e));
    EXPECT_EQ(game->boardOn, game->board);
    EXPECT_FALSE(game->hexAvail);
    EXPECT_TRUE(At(c.anchor.x, c.anchor.y));
    for (int i = 0; i < HexBoard::RowWidth(e); ++i) {
        const Piece p = At(i, e);
        ASSERT_TRUE(p) << "cell " << i;
        EXPECT_EQ(std::count(game->board.begin(), game->board.end(), p), 1);
        EXPECT_FALSE(p->activeSelf());
        EXPECT_FALSE(GameManager::MM(p)->canMove);
        EXPECT_EQ(p->name, GameManager::PieceName(i, e));
        EXPECT_LT(ColourOf(p), game->level);
        const Vector3 lp = p->transform().localPosition();
        const Vector3 cell = game->CellPosition(i, e);
        EXPECT_NEAR(lp.x, cell.x, 1e-4f) << p->name;
        EXPECT_NEAR(lp.y, cell.y, 1e-4f) << p->name;
        EXPECT_EQ(p->transform().localScale().x, anchorScale.x);
    }
    EXPECT_EQ(game->PieceCount(), Occupied());

    // Shown one a frame, then let go together; afterwards gravity has its way.
    const int shownAfter = RunReveal();
    EXPECT_EQ(shownAfter, HexBoard::RowWidth(e));
    EXPECT_TRUE(game->boardOn.empty());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Movable().empty());
    ExpectConsistentGrid();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowLayoutTest,
    ::testing::Values(RowCase{"EvenRowAboveAnOddAnchor", {{0, 5}, {1, 5}}, 5, {2, 5}},
                      RowCase{"OddRowAboveAnEvenAnchor", {{0, 4}, {1, 4}}, 4, {2, 4}},
                      RowCase{"AnchorInColumnZero", {{3, 5}, {4, 5}}, 5, {0, 5}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// A seven-row board: the first row laid after a pop is the top row. Even rows alternate
// colours 0 and 1, odd rows 2 and 3; the only group is the 3 3 at the top left.
const std::vector<std::string> kSevenRows = {
    ". . . . . . . .", "3 3 2 3 2 3 2",   "0 1 0 1 0 1 0 1", "2 3 2 3 2 3 2",
    "0 1 0 1 0 1 0 1", "2 3 2 3 2 3 2", "0 1 0 1 0 1 0 1"};

// The end at the top, and the panel's title: a stored better best leaves "game over" and
// the best as it was; without one, "new highscore!" wins and the score is stored.
struct EndCase {
    const char* name;
    int storedBest;  // 0: none stored
    const char* title;
};

class TopRowEndTest : public AdditiveTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TopRowEndTest, NextRowDueWithTheTopRowTakenEndsTheGame) {
    const EndCase& c = GetParam();
    ySize = 7;
    if (c.storedBest) prefs::SetHighScore(kAdditive, c.storedBest);
    ASSERT_NO_FATAL_FAILURE(StartGame(kAdditive, kSevenRows));
    ASSERT_TRUE(Settle());
    QueueColours({0, 1, 0, 0, 1, 2, 1, 2});
    Tap(0, 5);
    Tap(0, 5);
    ASSERT_TRUE(Settle());
    // The row went into the top row and shows; its two left pieces fell into the holes.
    ASSERT_EQ(Rows()[0], ". . 0 0 1 2 1 2");
    for (int x = 2; x < 8; ++x)
        EXPECT_TRUE(At(x, 6)->activeSelf());
    EXPECT_FALSE(game->gameOver);

    Tap(2, 6);
    Tap(2, 6);
    ASSERT_EQ(gui->blocks, 4);
    Frames(60);
    EXPECT_TRUE(game->gameOver);
    EXPECT_TRUE(game->isMoving);
    EXPECT_TRUE(game->board.empty()) << "no row is laid over the top";
    EXPECT_TRUE(gui->gameOverPanel->activeSelf());
    EXPECT_FALSE(gui->adPanel->activeSelf());
    EXPECT_EQ(gui->gameOverText->text, c.title);
    EXPECT_EQ(LogCount("GameOver"), 1);
    EXPECT_EQ(prefs::HighScore(kAdditive), c.storedBest ? c.storedBest : gui->score);
    EXPECT_GT(gui->score, 0);
}

INSTANTIATE_TEST_SUITE_P(Titles, TopRowEndTest,
                         ::testing::Values(EndCase{"BetterBestStored", 999999, "game over"},
                                           EndCase{"NewBest", 0, "new highscore!"}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.name);
                         });

// A pop that clears the whole top row before the next row is due: play goes on, and the
// row goes into the top row again.
TEST_F(AdditiveTest, TopRowClearedByAPopLetsPlayGoOn) {
    ySize = 7;
    ASSERT_NO_FATAL_FAILURE(StartGame(kAdditive, kSevenRows));
    ASSERT_TRUE(Settle());
    QueueColours({3, 3, 3, 3, 3, 3, 3, 3});
    Tap(0, 5);
    Tap(0, 5);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Rows()[0], ". . 3 3 3 3 3 3");
    Tap(4, 6);
    Tap(4, 6);
    ASSERT_EQ(Rows()[0], ". . . . . . . .") << "the whole top row popped";
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(game->gameOver);
    EXPECT_EQ(LogCount("GameOver"), 0);
    int topRow = 0;
    for (int x = 0; x < 8; ++x)
        topRow += At(x, 6) ? 1 : 0;
    EXPECT_GT(topRow, 0) << "a new top row";
    ExpectConsistentGrid();
}

// Every additive mode draws the new row's colours from its own colours only.
class AdditiveColoursTest : public AdditiveTest, public ::testing::WithParamInterface<int> {};

TEST_P(AdditiveColoursTest, NewRowsUseTheColoursInPlay) {
    const int mode = GetParam();
    engine.random().Seed(static_cast<uint64_t>(mode));
    ASSERT_NO_FATAL_FAILURE(StartGame(mode, MarkedBoard(ySize, {{3, 5}, {4, 5}})));
    ASSERT_TRUE(Settle());
    Tap(3, 5);
    Tap(3, 5);
    ASSERT_TRUE(RunUntilRowLaid());
    for (const Piece& p : game->board) {
        EXPECT_GE(ColourOf(p), 0);
        EXPECT_LT(ColourOf(p), game->level);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AdditiveColoursTest, ::testing::Values(2, 8, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "LevelSelected" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace hb::testing
