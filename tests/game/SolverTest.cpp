// The solver: its lines are legal and score what they say, it is the same line however the
// work is sliced, it keeps to a challenge's moves, and it plans for the end of the game.
// (That its lines score the same in the real scene is shown by tests/app's replay.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Deal.h"
#include "game/Par.h"
#include "game/Solver.h"

namespace hb {
namespace {

// The bottom rows of a board, bottom row last; the rows above are empty.
BoardState Bottom(const std::vector<std::string>& lowest) {
    std::vector<std::string> rows;
    for (int y = 9; y >= static_cast<int>(lowest.size()); --y)
        rows.push_back(HexBoard::IsEvenRow(y) ? ". . . . . . . ." : ". . . . . . .");
    rows.insert(rows.end(), lowest.begin(), lowest.end());
    bool ok = false;
    BoardState b = BoardState::FromRows(rows, &ok);
    EXPECT_TRUE(ok);
    return b;
}

BoardState OneColour() {
    BoardState b;
    for (int y = 0; y < HexBoard::kRows; ++y)
        for (int x = 0; x < HexBoard::RowWidth(y); ++x)
            b.Set({x, y}, 2);
    return b;
}

// Plays a line on the pure board: every move must name a group of two or more. Returns the
// score once play has stopped, or -1 at an illegal move.
int Replay(BoardState b, const SolverLine& line, const SolverRules& rules, bool* cleared) {
    ScoreTally score;
    for (const Cell& c : line.moves) {
        const Group g = b.GroupAt(c);
        if (g.size < 2) return -1;
        b.Pop(g.cells);
        score.Pop(g.size);
    }
    *cleared = b.PieceCount() == 0;
    if (rules.movesLeft < 0 || static_cast<int>(line.moves.size()) < rules.movesLeft) {
        // The line runs until no group is left.
        EXPECT_FALSE(b.HasMove()) << "the line stops with a group left";
    }
    return EndScore(score, b.PieceCount(), rules);
}

TEST(SolverTest, LinesAreLegalAndScoreWhatTheySay) {
    struct Case {
        int mode;
        uint64_t seed;
        SolverRules rules;
    };
    const std::vector<Case> cases = {
        {0, 1, {}},        {6, 2, {}},         {7, 3, {}},
        {3, 4, {30, false}},  // challenge: 30 moves
        {3, 5, {4, false}},   // a challenge nearly spent
        {4, 6, {-1, true}},   // timed: a dead end is recounted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " seed " + std::to_string(c.seed));
        const BoardState board = DealtBoard(c.mode, c.seed);
        const SolverLine line = Solve(board, 8, c.rules);
        ASSERT_FALSE(line.moves.empty());
        if (c.rules.movesLeft >= 0) {
            EXPECT_LE(static_cast<int>(line.moves.size()), c.rules.movesLeft);
        }
        bool cleared = false;
        EXPECT_EQ(Replay(board, line, c.rules, &cleared), line.score);
        EXPECT_EQ(cleared, line.cleared);
    }
}

TEST(SolverTest, TheSameLineHoweverTheWorkIsSliced) {
    const BoardState board = DealtBoard(6, 11);
    const SolverLine whole = Solve(board, 16);
    for (int64_t slice : {1, 7, 500}) {
        Solver s(board, 16);
        int steps = 0;
        while (!s.Step(slice))
            ++steps;
        EXPECT_GT(steps, 0);
        EXPECT_EQ(s.best().score, whole.score) << "slices of " << slice;
        EXPECT_EQ(s.best().moves, whole.moves) << "slices of " << slice;
    }
    // And again from scratch: nothing of one search leaks into the next.
    EXPECT_EQ(Solve(board, 16).moves, whole.moves);
}

TEST(SolverTest, TheSameLineOnEveryBuild) {
    // Lines found once and written down: the browser build runs this test too, so a search
    // that leaned on the platform (its standard library's sort, floating point, the game's
    // random source) would show here.
    struct Case {
        int mode;
        uint64_t seed;
        SolverRules rules;
        int score;
        std::vector<Cell> moves;
    };
    const std::vector<Case> cases = {
        {6, 20270102, {}, 25450,
         {{2, 2}, {4, 5}, {1, 0}, {4, 6}, {4, 6}, {1, 0}, {2, 1}, {4, 0}, {6, 0}, {0, 0},
          {3, 1}, {4, 2}, {7, 0}, {2, 2}, {1, 0}, {0, 0}, {1, 0}}},
        {3, 8, {30, false}, 20450,
         {{3, 2}, {3, 3}, {3, 2}, {6, 1}, {3, 1}, {5, 3}, {1, 4}, {0, 0}, {2, 3}, {2, 0}, {4, 2},
          {1, 1}, {2, 1}, {1, 1}, {7, 0}, {3, 0}, {3, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        const SolverLine line = Solve(DealtBoard(c.mode, c.seed), 16, c.rules);
        EXPECT_EQ(line.score, c.score) << "mode " << c.mode;
        EXPECT_EQ(line.moves, c.moves) << "mode " << c.mode;
    }
}

TEST(SolverTest, MoreEffortFindsAtLeastAsMuchOnTheseBoards) {
    // The beam keeps every playout's line, and the wider beam starts with the narrower's
    // best children; on dealt boards this shows up as a better or equal line.
    for (uint64_t seed : {1, 2, 3}) {
        const BoardState board = DealtBoard(0, seed);
        EXPECT_GE(Solve(board, 64).score, Solve(board, 1).score) << "seed " << seed;
    }
}

TEST(SolverTest, EndsOfGamesScoreAsTheHudCountsThem) {
    // A whole one-colour board in one pop: 75 pieces, its bonus twice and the clear bonus.
    const SolverLine whole = Solve(OneColour(), 4);
    EXPECT_EQ(whole.moves.size(), 1u);
    EXPECT_EQ(whole.score, 29900);
    EXPECT_TRUE(whole.cleared);

    // Five of a kind and two singles left behind: the recount of a timed game's dead end
    // adds the bonus again; elsewhere the offer leaves the score as it was.
    const BoardState five = Bottom({"1 1 1 1 1 2 3 ."});
    EXPECT_EQ(Solve(five, 4, {}).score, 5 * 200 + 250);
    EXPECT_EQ(Solve(five, 4, {-1, true}).score, 5 * 200 + 250 + 250);

    // No group at all: nothing to play.
    const SolverLine none = Solve(Bottom({"1 2 3 4 1 2 3 4"}), 4);
    EXPECT_TRUE(none.moves.empty());
    EXPECT_EQ(none.score, 0);
    // A spent challenge takes no move.
    EXPECT_TRUE(Solve(five, 4, {0, false}).moves.empty());
}

TEST(SolverTest, SavesABigGroupForTheEnd) {
    // Nine 1s and two 0s: either order empties the board, but only with the nine popped
    // last does the end of the game count their bonus a second time.
    const BoardState b = Bottom({
        "1 1 1 1 . . .",
        "1 1 0 0 1 1 1 .",
    });
    const SolverLine line = Solve(b, 4);
    ASSERT_EQ(line.moves.size(), 2u);
    EXPECT_EQ(b.Colour(line.moves[0]), 0);
    EXPECT_TRUE(line.cleared);
    EXPECT_EQ(line.score, 400 + 9 * 200 + 250 + 250 + 3000);
}

TEST(SolverTest, ParIsTheSameOnAThreadInFramesAndInSlicesTooShortForAnyWork) {
    const BoardState board = DealtBoard(7, 4);
    const int expected = Solve(board, 4).score;

    ParWork threaded(board, {}, 4);
    threaded.StartThread();
    ParWork framed(board, {}, 4);
    ParWork sliced(board, {}, 4);
    // Every slice does some work, however short: bounded here only so a fault fails.
    for (int i = 0; i < 1000000 && !(framed.Result() && sliced.Result()); ++i) {
        framed.OnFrame(/*scripted=*/true);
        sliced.StepFor(0);
    }
    EXPECT_EQ(framed.Result(), expected);
    EXPECT_EQ(sliced.Result(), expected);
    // Where the build has no threads, the same work goes on here instead.
    while (!threaded.Result())
        threaded.StepPops(64);
    EXPECT_EQ(threaded.Result(), expected);
}

TEST(SolverTest, PopPointsCountPiecesAndTheGroupBonus) {
    const int sizes[][2] = {{2, 400}, {4, 800}, {5, 1250}, {9, 2050},
                            {10, 2950}, {19, 4750}, {20, 9950}};
    for (const auto& [n, points] : sizes)
        EXPECT_EQ(PopPoints(n), points) << n << " pieces";
}

}  // namespace
}  // namespace hb
