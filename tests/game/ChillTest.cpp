// The chill refill: what gets fed, from where, with which colours, and that a chill board
// never ends by itself.
#include "game/BoardFixture.h"

namespace hb::testing {
namespace {

constexpr int kChill = 5;

class ChillTest : public BoardFixture {
  protected:
    // Nothing is ever filed in column 7 of an odd row: that cell is grid, not board.
    void ExpectNothingPastOddRowEnds() const {
        for (int y = 1; y < ySize; y += 2) {
            EXPECT_FALSE(At(7, y)) << "a piece at (7, " << y << ")";
        }
    }
    // Pieces above the bottom row that have neither cell below them taken.
    std::vector<Cell> Unsupported() const {
        std::vector<Cell> out;
        for (int y = 1; y < ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
                if (!At(x, y)) continue;
                const bool even = y % 2 == 0;
                const bool left = even ? (x >= 1 && At(x - 1, y - 1)) : bool(At(x, y - 1));
                const bool right = even ? (x <= 6 && At(x, y - 1)) : bool(At(x + 1, y - 1));
                if (!left && !right) out.push_back({x, y});
            }
        }
        return out;
    }
    // The board's shape against a layout in which "x" stands for a piece of any colour.
    void ExpectShape(const std::vector<std::string>& shape) const {
        const std::vector<std::string> rows = Rows();
        ASSERT_EQ(rows.size(), shape.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            std::string masked = rows[r];
            for (size_t i = 0; i < masked.size(); ++i) {
                if (shape[r][i] == 'x' && masked[i] != '.' && masked[i] != ' ') masked[i] = 'x';
            }
            EXPECT_EQ(masked, shape[r]) << "row " << (ySize - 1 - static_cast<int>(r));
        }
    }
    int MaxColour() const {
        int m = -1;
        for (int y = 0; y < ySize; ++y) {
            for (int x = 0; x < HexBoard::RowWidth(y); ++x)
                m = std::max(m, ColourAt(x, y));
        }
        return m;
    }
};

// A sparse board at rest is fed from below only: each new piece sits diagonally above a
// piece, frame after frame, and the bottom row keeps its holes.
struct FeedCase {
    const char* name;
    std::vector<std::string> rows;  // top row first
    int fed;                        // pieces on the board once feeding is over
    std::vector<std::string> settled;
};

class FeedTest : public ChillTest, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(FeedTest, FeedsUpwardFromPiecesOnly) {
    const FeedCase& c = GetParam();
    ySize = static_cast<int>(c.rows.size());
    ASSERT_NO_FATAL_FAILURE(StartGame(kChill, c.rows));
    const std::string bottom = c.rows.back();
    for (int n = 0; n < 600 && !AtRest(); ++n) {
        Frame();
        ASSERT_TRUE(Unsupported().empty()) << "frame " << n << ": a piece fed over two holes";
        ExpectNothingPastOddRowEnds();
        ASSERT_EQ(Rows().back(), bottom) << "the bottom row was fed";
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Occupied(), c.fed);
    ExpectShape(c.settled);
    EXPECT_LT(MaxColour(), game->level) << "a colour out of play";
    ExpectConsistentGrid();
}

INSTANTIATE_TEST_SUITE_P(
    Boards, FeedTest,
    ::testing::Values(
        // A cone widens from one piece; (3, 0) never slides, so it stays alone below.
        FeedCase{"ConeAboveOnePiece",
                 {". . . . . . .", ". . . . . . . .", ". . . . . . .", ". . . . . . . .",
                  ". . . . . . .", ". . . 3 . . . ."},
                 1 + 2 + 3 + 4 + 5 + 6,
                 {"x x x x x x .", ". x x x x x . .", ". x x x x . .", ". . x x x . . .",
                  ". . x x . . .", ". . . 3 . . . ."}},
        // (0, 1) has only the two holes of the bottom row below it, and (0, 2) only (0, 1).
        FeedCase{"HolesAtTheLeftOfTheBottomRow",
                 {". . . . . . .", ". . . . . . . .", ". . . . . . .", ". . 0 2 0 2 0 2"},
                 6 + 6 + 7 + 7,
                 {"x x x x x x x", ". x x x x x x x", ". x x x x x x", ". . 0 2 0 2 0 2"}}),
    [](const ::testing::TestParamInfo<FeedCase>& info) { return std::string(info.param.name); });


// One growing sequence from an even-row edge piece: column 7 has only its up-left cell,
// column 0 only its up-right one. Run on a plain board, where no feed scan runs of itself.
struct EdgeCase {
    const char* name;
    int x;     // column of the piece at row 2
    Cell fed;  // the only cell the sequence's first step fills
};

class EdgeFeedTest : public ChillTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeFeedTest, FeedsItsOneCellAbove) {
    const EdgeCase& c = GetParam();
    ySize = 5;
    std::string row2 = ". . . . . . . .";
    row2[static_cast<size_t>(2 * c.x)] = '3';
    ASSERT_NO_FATAL_FAILURE(
        StartGame(0, {". . . . . . . .", ". . . . . . .", row2, "1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"}));
    ASSERT_TRUE(Settle());
    const int before = Occupied();
    const Piece anchor = At(c.x, 2);
    ASSERT_TRUE(anchor);

    game->StartCoroutine(game->ChillMode(c.x, 2, 0.01f));
    EXPECT_EQ(Occupied(), before + 1);
    const Piece fed = At(c.fed.x, c.fed.y);
    ASSERT_TRUE(fed);
    EXPECT_TRUE(fed->activeSelf()) << "a chill piece shows at once";
    EXPECT_TRUE(GameManager::MM(fed)->canMove);
    EXPECT_TRUE(game->board.empty() && game->boardOn.empty()) << "chill pieces skip the reveal";
    EXPECT_EQ(fed->transform().localScale().x, anchor->transform().localScale().x);
    EXPECT_TRUE(game->isMoving);
    ExpectConsistentGrid();
    ExpectNothingPastOddRowEnds();
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgeFeedTest,
                         ::testing::Values(EdgeCase{"ColumnSeven", 7, {6, 3}},
                                           EdgeCase{"ColumnZero", 0, {0, 3}}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             return std::string(info.param.name);
                         });

// The feed scan's column bound is the shared row width, read again after each wait: here
// the scan waits at (6, 7) while the scan started by the new piece ends on the even top
// row and leaves the width at 8, so the waiting scan goes on to column 7 of odd row 7,
// whose up-right cell (8, 8) lies past the grid. That test must not fire, nor read there.
TEST_F(ChillTest, ScanPastAnOddRowsEndNeverFires) {
    ySize = 9;
    std::vector<std::string> rows = MarkedBoard(ySize, {});
    rows[0] = "1 1 1 1 1 1 1 .";
    ASSERT_NO_FATAL_FAILURE(StartGame(kChill, rows));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(At(7, 8)) << "the one hole is fed";
    EXPECT_EQ(Occupied(), 5 * 8 + 4 * 7);
    ExpectNothingPastOddRowEnds();
    ExpectConsistentGrid();
}

// After a pop on a full board, gravity lets the pieces down and the feed fills the board
// up to the top row again, with colours of the game only (the scene has more templates
// than colours in play).
TEST_F(ChillTest, RefillsAfterEveryPop) {
    ASSERT_NO_FATAL_FAILURE(StartGame(kChill, MarkedBoard(ySize, {{3, 4}, {4, 4}, {3, 5}})));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Occupied(), 75);
    ASSERT_EQ(game->level, 4);
    Tap(3, 4);
    Tap(3, 4);
    ASSERT_EQ(gui->blocks, 3);
    bool fedWhileFalling = false;
    for (int n = 0; n < 600 && !AtRest(); ++n) {
        Frame();
        ExpectNothingPastOddRowEnds();
        fedWhileFalling = fedWhileFalling || (game->PendingFeeds() > 0 && game->PendingMoves() > 0);
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Occupied(), 75);
    EXPECT_LT(MaxColour(), 4);
    ExpectConsistentGrid();
    // Scan ends that are not settled feed too, so feeding starts while pieces still fall.
    EXPECT_TRUE(fedWhileFalling);
}

// No move test ever runs in chill mode: not after a tap on a board without a group, and
// not when a pop empties the board. One row, so that nothing can be fed.
TEST_F(ChillTest, NoEndOfGame) {
    ySize = 1;
    ASSERT_NO_FATAL_FAILURE(StartGame(kChill, {"0 1 0 1 2 3 2 3"}));
    ASSERT_TRUE(Settle());
    const int pieces = Occupied();
    Tap(0, 0);
    Frames(3 * 60);
    EXPECT_FALSE(game->gameOver);
    EXPECT_FALSE(gui->adPanel->activeSelf());
    EXPECT_EQ(Occupied(), pieces);

    ASSERT_NO_FATAL_FAILURE(StartGame(kChill, {". . . 2 2 . . ."}));
    ASSERT_TRUE(Settle());
    Tap(3, 0);
    Tap(3, 0);
    Frames(3 * 60);
    EXPECT_EQ(game->PieceCount(), 0);
    EXPECT_FALSE(game->gameOver);
    EXPECT_FALSE(gui->gameOverPanel->activeSelf());
    EXPECT_EQ(LogCount("GameOver"), 0);
}

}  // namespace
}  // namespace hb::testing
