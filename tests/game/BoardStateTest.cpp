// The pure board: reading and printing, groups, the move test, the settle after a pop and
// the score line. (That the settle is the scene's own is shown by tests/app's comparison.)
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "game/BoardState.h"

namespace hb {
namespace {

// Ten rows, top first; "." rows of the right width fill what is not given.
BoardState Board(std::vector<std::string> topFirst) {
    std::vector<std::string> rows;
    for (int y = 9; y >= 0; --y) {
        const size_t k = static_cast<size_t>(9 - y);
        rows.push_back(k < topFirst.size()      ? topFirst[k]
                       : HexBoard::IsEvenRow(y) ? ". . . . . . . ."
                                                : ". . . . . . .");
    }
    bool ok = false;
    BoardState b = BoardState::FromRows(rows, &ok);
    EXPECT_TRUE(ok);
    return b;
}

// Only the bottom rows given, bottom row last.
BoardState Bottom(const std::vector<std::string>& lowest) {
    std::vector<std::string> rows;
    for (int y = 9; y >= static_cast<int>(lowest.size()); --y)
        rows.push_back(HexBoard::IsEvenRow(y) ? ". . . . . . . ." : ". . . . . . .");
    rows.insert(rows.end(), lowest.begin(), lowest.end());
    return Board(rows);
}

TEST(BoardStateTest, RowsReadAndPrintAsTheDumpShowsThem) {
    const std::vector<std::string> rows = Bottom({"1 2L . 3S 4 . 5", "0 . 1D 2 3 4 5 6"}).Rows();
    EXPECT_EQ(rows[8], "1 2L . 3S 4 . 5");
    EXPECT_EQ(rows[9], "0 . 1D 2 3 4 5 6");
    const BoardState b = BoardState::FromRows(rows);
    EXPECT_EQ(b.PieceCount(), 12);
    EXPECT_EQ(b.Colour({1, 1}), 2);
    EXPECT_EQ(b.PowerupAt({1, 1}), Powerup::Lightning);
    EXPECT_EQ(b.PowerupAt({2, 0}), Powerup::Destroy);
    EXPECT_EQ(b.Colour({1, 0}), BoardState::kNoPiece);

    const std::vector<std::vector<std::string>> bad = {
        {"1 2 3 4 5 6 7"},  // an even row of 7
        {"1 2 3 4 5 6 7", "1 2 3 4 5 6 7 8 9"},
        {"1 2 3 4 5 6 x 8"},
        {"1 2 3 4 5 6 7 8X"},
        {},
    };
    for (const auto& r : bad) {
        bool ok = true;
        BoardState::FromRows(r, &ok);
        EXPECT_FALSE(ok) << (r.empty() ? "no rows" : r.back());
    }
}

TEST(BoardStateTest, GroupsJoinSameColoursEdgeToEdge) {
    // Odd rows sit half a cell to the right: (1, 1) rests on (1, 0) and (2, 0).
    const BoardState b = Bottom({"2 2 . . . 2 3", "2 1 2 . 1 . 3 3"});
    struct Case {
        Cell tapped;
        int size;
        std::vector<Cell> in, out;
    };
    const Case cases[] = {
        {{0, 0}, 4, {{0, 1}, {1, 1}, {2, 0}}, {{1, 0}, {5, 1}}},
        {{6, 1}, 3, {{6, 0}, {7, 0}}, {{5, 1}}},
        {{5, 1}, 1, {}, {{6, 1}}},  // 2 beside a 3: alone
        {{4, 0}, 1, {}, {{1, 0}}},
        {{3, 0}, 0, {}, {}},  // no piece
    };
    for (const Case& c : cases) {
        const Group g = b.GroupAt(c.tapped);
        EXPECT_EQ(g.size, c.size) << c.tapped.x << "," << c.tapped.y;
        for (Cell in : c.in)
            EXPECT_TRUE(g.cells.Has(in)) << in.x << "," << in.y;
        for (Cell out : c.out)
            EXPECT_FALSE(g.cells.Has(out)) << out.x << "," << out.y;
    }

    GroupList groups;
    b.ListGroups(groups);
    ASSERT_EQ(groups.size(), 2) << "lone pieces are no group";
    EXPECT_EQ(groups[0].cells, b.GroupAt({0, 0}).cells);
    EXPECT_EQ(groups[1].cells, b.GroupAt({7, 0}).cells);
    EXPECT_EQ(groups[1].colour, 3);
    EXPECT_EQ(groups[0].cells.First(), (Cell{0, 0}));
}

// The group search's bitwise neighbours are HexBoard's: two same-coloured pieces make a
// group exactly when HexBoard calls them neighbours, for every pair of cells.
TEST(BoardStateTest, TwoPiecesJoinExactlyWhenTheyAreNeighbours) {
    const HexBoard shape;
    for (int a = 0; a < 16 * HexBoard::kColumns; ++a) {
        const Cell c = HexBoard::CellOfSlot(a);
        if (!shape.OnBoard(c)) continue;
        const CellList near = shape.SearchNeighbours(c);
        for (int b = 0; b < 16 * HexBoard::kColumns; ++b) {
            const Cell d = HexBoard::CellOfSlot(b);
            if (!shape.OnBoard(d) || d == c) continue;
            BoardState s;
            s.Set(c, 3);
            s.Set(d, 3);
            const bool neighbours = std::find(near.begin(), near.end(), d) != near.end();
            ASSERT_EQ(s.GroupAt(c).size, neighbours ? 2 : 1)
                << c.x << "," << c.y << " and " << d.x << "," << d.y;
        }
    }
}

// Random full boards: the groups listed cover every piece that has a same-coloured
// neighbour, each once, and the move test agrees with the list.
TEST(BoardStateTest, GroupListAndMoveTestAgreeOnRandomBoards) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const int colours = 2 + round % 9;
        BoardState b;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < HexBoard::RowWidth(y); ++x)
                if (rng() % 8) b.Set({x, y}, static_cast<int>(rng() % colours));
        GroupList groups;
        b.ListGroups(groups);
        CellSet covered;
        for (const Group& g : groups) {
            EXPECT_EQ(covered.bits & g.cells.bits, 0u);
            covered.bits |= g.cells.bits;
            EXPECT_EQ(g.size, g.cells.size());
            EXPECT_EQ(b.GroupAt(g.cells.First()).cells, g.cells);
        }
        b.Occupied().ForEach([&](Cell c) {
            bool paired = false;
            for (Cell n : b.shape().SearchNeighbours(c))
                paired = paired || b.Colour(n) == b.Colour(c);
            EXPECT_EQ(covered.Has(c), paired) << c.x << "," << c.y;
        });
        EXPECT_EQ(b.HasMove(), !groups.empty());
    }
}

TEST(BoardStateTest, NoMoveWhenNoTwoNeighboursShareAColour) {
    // Three colours laid so that no two touching cells match.
    BoardState b;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < HexBoard::RowWidth(y); ++x)
            b.Set({x, y}, (x - (y - y % 2) / 2 - y + 30) % 3);
    EXPECT_FALSE(b.HasMove());
    b.Set({4, 4}, b.Colour({4, 5}));
    EXPECT_TRUE(b.HasMove());
}

// The settles the scenarios check in the scene, step by step, end on these boards.
TEST(BoardStateTest, GravityDropsDownLeftAndSlidesTheBottomRowInward) {
    struct Case {
        const char* what;
        BoardState before;
        std::vector<std::string> after;  // the bottom rows, bottom last
    };
    const Case cases[] = {
        {"a lone piece zigzags down-left, then slides to column 3",
         Board({". . . 1 . . ."}),
         {". . . 1 . . . ."}},
        {"the left end slides right, up to column 3",
         Bottom({"0 . . 1 . . . ."}),
         {". . 0 1 . . . ."}},
        {"the right end slides left; column 4 stays",
         Bottom({". . . . 1 . . 0"}),
         {". . . . 1 0 . ."}},
        {"both ends meet in the middle", Bottom({"0 1 . . . . 2 3"}), {". . 0 1 2 3 . ."}},
        {"columns 3 and 4 never slide", Bottom({". . . 1 . . . ."}), {". . . 1 . . . ."}},
        {"a piece on a full row stays",
         Bottom({". 5 . . . . .", "1 1 1 1 1 1 1 1"}),
         {". 5 . . . . .", "1 1 1 1 1 1 1 1"}},
        {"an even-row piece falls down-left into an odd row",
         Bottom({". . . . 5 . . .", "1 1 1 . 1 1 1", "1 1 1 1 1 1 1 1"}),
         {". . . . . . . .", "1 1 1 5 1 1 1", "1 1 1 1 1 1 1 1"}},
        {"an even-row piece falls down-right into an odd row",
         Bottom({"5 . . . . . . .", ". 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"}),
         {". . . . . . . .", "5 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"}},
        {"a piece falls into the hole below-left",
         Bottom({"5 . . . . . .", ". 1 1 1 1 1 1 1"}),
         {". . . . . . .", "5 1 1 1 1 1 1 1"}},
    };
    for (const Case& c : cases) {
        BoardState b = c.before;
        b.Settle();
        const std::vector<std::string> rows = b.Rows();
        const std::vector<std::string> bottom(rows.end() - static_cast<long>(c.after.size()),
                                              rows.end());
        EXPECT_EQ(bottom, c.after) << c.what;
        EXPECT_EQ(b.PieceCount(), c.before.PieceCount()) << c.what;
    }
}

// A pop lets the column above fall in; power-ups ride with their pieces.
TEST(BoardStateTest, PopLeavesTheSettledBoard) {
    const BoardState b =
        Bottom({"4 4 4 4 4 4 4", "3 3 3 3 3 3 3 3", "2 2 2S 2 2 2 2", "1 1 1 0 1 1 1 1"});
    const BoardState after = b.Popped(b.GroupAt({3, 0}).cells);
    EXPECT_EQ(after.PieceCount(), 29);
    EXPECT_EQ(after.Rows()[9], "1 1 1 2S 1 1 1 1") << "the left-most piece over the hole took it";
    EXPECT_EQ(b.Rows()[9], "1 1 1 0 1 1 1 1") << "Popped leaves its board alone";
}

// Equal boards hash equal however they came about; a colour swapped or a power-up added
// changes the hash.
TEST(BoardStateTest, HashFollowsTheCells) {
    const BoardState b = Bottom({"1 2 2 . . . .", "1 1 2 3 3 . . 4"});
    const BoardState viaPop = Bottom({"1 2 2 . . . .", "1 1 2 3 3 5 5 4"})
                                  .Popped(Bottom({". . . . . . .", ". . . . . 5 5 ."}).Occupied());
    ASSERT_EQ(viaPop.Rows(), Bottom({"1 2 2 . . . .", "1 1 2 3 3 4 . ."}).Rows());
    EXPECT_EQ(viaPop.Hash(), Bottom({"1 2 2 . . . .", "1 1 2 3 3 4 . ."}).Hash());
    const BoardState others[] = {
        Bottom({"2 2 2 . . . .", "1 1 2 3 3 . . 4"}),
        Bottom({"1 2 2 . . . .", "1 1 2 3 3 . 4 ."}),
        Bottom({"1 2L 2 . . . .", "1 1 2 3 3 . . 4"}),
        Bottom({"1 2D 2 . . . .", "1 1 2 3 3 . . 4"}),
    };
    for (const BoardState& o : others)
        EXPECT_NE(o.Hash(), b.Hash()) << o.Rows()[8] << " / " << o.Rows()[9];
    EXPECT_EQ(BoardState(b).Hash(), b.Hash());
}

TEST(BoardStateTest, ScoreTallyAddsBonusesTheWayTheHudDoes) {
    EXPECT_EQ(ScoreTally::GroupBonus(4), 0);
    EXPECT_EQ(ScoreTally::GroupBonus(5), 250);
    EXPECT_EQ(ScoreTally::GroupBonus(10), 950);
    EXPECT_EQ(ScoreTally::GroupBonus(20), 5950);

    ScoreTally s;
    s.Pop(2);
    EXPECT_EQ(s.score(), 400);
    s.Pop(5);
    EXPECT_EQ(s.score(), 7 * 200 + 250);
    s.Pop(12);
    EXPECT_EQ(s.score(), 19 * 200 + 250 + 950);
    // The end of the game counts the last pop's bonus once more, and 3000 for an empty board.
    ScoreTally left = s, cleared = s;
    left.EndGame(3);
    EXPECT_EQ(left.score(), s.score() + 950);
    cleared.EndGame(0);
    EXPECT_EQ(cleared.score(), s.score() + 950 + 3000);
}

}  // namespace
}  // namespace hb
