// The board's shape: row widths, cells, and the neighbour orders the rules search in.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/HexBoard.h"

namespace hb {
namespace {

// Copying into a vector lets the results be sorted, and lets vector's == compare them with the
// expected lists in length, content and order.
std::vector<Cell> Cells(const CellList& l) {
    return {l.begin(), l.end()};
}

TEST(HexBoardTest, RowsAlternateEightAndSevenCells) {
    const HexBoard board;
    EXPECT_EQ(board.rows(), 10);
    // Five rows of 8 and five of 7 make 75; three rows make 8 + 7 + 8 = 23.
    EXPECT_EQ(board.CellCount(), 75);
    EXPECT_EQ(HexBoard(3).CellCount(), 23);
    EXPECT_TRUE(board.OnBoard(7, 0));
    EXPECT_FALSE(board.OnBoard(7, 1)) << "column 7 of an odd row is grid, not board";
    EXPECT_FALSE(board.OnBoard(0, 10));
    EXPECT_FALSE(board.OnBoard(-1, 2));
    EXPECT_EQ(HexBoard::CellOfSlot(HexBoard::Slot({6, 9})), (Cell{6, 9}));
    // Odd rows sit half a cell to the right, so column 2 is centred at 2.5 in row 3 but at 2.0 in
    // row 4.
    EXPECT_FLOAT_EQ(HexBoard::Centre({2, 3}).x, 2.5f);
    EXPECT_FLOAT_EQ(HexBoard::Centre({2, 4}).x, 2.0f);
}

// Every neighbour order holds only cells that touch the cell: the search order is the six
// edges' on-board cells, and the edges pair up from both sides.
TEST(HexBoardTest, SearchNeighboursAreTheCellsAcrossTheEdges) {
    const HexBoard board;
    for (int y = 0; y < board.rows(); ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x) {
            const Cell c{x, y};
            std::vector<Cell> edges;
            for (int k = 0; k < 6; ++k) {
                // Edges k and k + 3 are opposite, so crossing one and then the other must lead
                // back to c. This runs before the on-board filter, so EdgeNeighbour has to hold
                // for cells outside the board too, such as those in row -1.
                const Cell n = HexBoard::EdgeNeighbour(c, k);
                EXPECT_EQ(HexBoard::EdgeNeighbour(n, (k + 3) % 6), c)
                    << x << "," << y << " edge " << k;
                if (board.OnBoard(n)) edges.push_back(n);
            }
            std::vector<Cell> search = Cells(board.SearchNeighbours(c));
            // Slot is just a sort key: with both lists sorted, a lost, extra or doubled cell fails
            // here, while the visiting order is left to the next test.
            auto less = [](Cell a, Cell b) { return HexBoard::Slot(a) < HexBoard::Slot(b); };
            std::sort(edges.begin(), edges.end(), less);
            std::sort(search.begin(), search.end(), less);
            EXPECT_EQ(search, edges) << x << "," << y;
        }
    }
}

TEST(HexBoardTest, EachSearchVisitsItsCellsInTheRulesOrder) {
    const HexBoard board;
    struct Case {
        const char* what;
        CellList got;
        std::vector<Cell> want;
    };
    // Off-board cells drop out without disturbing the order of the rest: (7, 2) loses (7, 1), (7,
    // 3) and (8, 2). The orders differ between lists: from (3, 5) the search takes (4, 4) first,
    // but a fall tries (3, 4) first.
    const Case cases[] = {
        {"search, even row",
         board.SearchNeighbours({3, 4}),
         {{2, 3}, {3, 3}, {2, 5}, {3, 5}, {2, 4}, {4, 4}}},
        {"search, odd row",
         board.SearchNeighbours({3, 5}),
         {{4, 4}, {3, 4}, {4, 6}, {3, 6}, {2, 5}, {4, 5}}},
        {"search, bottom left corner", board.SearchNeighbours({0, 0}), {{0, 1}, {1, 0}}},
        {"search, even row's last column",
         board.SearchNeighbours({7, 2}),
         {{6, 1}, {6, 3}, {6, 2}}},
        {"search, top row", board.SearchNeighbours({6, 9}), {{7, 8}, {6, 8}, {5, 9}}},
        {"fall, even row", board.FallCells({3, 4}), {{2, 3}, {3, 3}}},
        {"fall, odd row", board.FallCells({3, 5}), {{3, 4}, {4, 4}}},
        {"fall, even row's first column", board.FallCells({0, 2}), {{0, 1}}},
        {"fall, even row's last column", board.FallCells({7, 2}), {{6, 1}}},
        {"fall, bottom row", board.FallCells({3, 0}), {}},
        {"grow, even row", board.GrowCells({3, 4}), {{2, 5}, {3, 5}}},
        {"grow, odd row", board.GrowCells({3, 5}), {{4, 6}, {3, 6}}},
        {"grow, even row's last column", board.GrowCells({7, 4}), {{6, 5}}},
        {"grow, top row", board.GrowCells({3, 9}), {}},
        {"open above, odd row", board.OpenAboveCells({6, 5}), {{6, 6}, {7, 6}}},
        {"open above, even row", board.OpenAboveCells({3, 4}), {{3, 5}}},
        {"open above, even row's last column", board.OpenAboveCells({7, 4}), {{6, 5}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cells(c.got), c.want) << c.what;

    // Called without a board, FeedCells has no row count to check against; its order matches
    // GrowCells.
    EXPECT_EQ(HexBoard::FeedCells({3, 4})[0], (Cell{2, 5}));
    EXPECT_EQ(HexBoard::FeedCells({3, 5})[0], (Cell{4, 6}));
    EXPECT_EQ(HexBoard::FeedCells({3, 5})[1], (Cell{3, 6}));
}

TEST(HexBoardTest, BottomRowSlidesTowardItsMiddle) {
    const Cell none{-1, -1};
    // Columns 0 to 2 step right and 5 to 7 step left; 3 and 4 are the resting middle, reported as
    // (-1, -1).
    const Cell want[] = {{1, 0}, {2, 0}, {3, 0}, none, none, {4, 0}, {5, 0}, {6, 0}};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(HexBoard::SlideCell(c), want[c]) << "column " << c;
}

}  // namespace
}  // namespace hb
