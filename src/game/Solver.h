// The solver: a search for a good line of pops on a board, for hints, par and `--solve`.
//
// A beam search over boards: each layer keeps the `effort` most promising boards, each board
// judged by a playout to the end of the game (pop anything but the most common colour while
// that is possible, so that colour can grow into one big last group, whose bonus the end of
// a game counts twice). Every playout is a real line, so the best line seen is always at hand
// and the search can stop at any layer.
//
// The search draws from a generator of its own, never from the game's random source, and
// uses integer arithmetic only: the same board and effort give the same line on every build.
// Work is counted in pops, so it can run to the end at once, on a thread, or in slices of a
// frame each (Step), with the same result.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/BoardState.h"

namespace hb {

// A line of pops and what it scores at the end of the game.
struct SolverLine {
    int score = 0;         // as the HUD shows it once play has stopped
    bool cleared = false;  // the board is empty at the end
    std::vector<Cell> moves;  // one cell of each popped group, in order
};

// What the game allows on top of the board: the moves a challenge game has left.
struct SolverRules {
    int movesLeft = -1;             // -1: no cap
    bool recountAtDeadEnd = false;  // a timed game: running out of groups ends it with a recount
};

// The effort that `--solve` uses when none is given, and the fixed efforts of par and hints
// (fixed so that every build shows the same par for the same board).
inline constexpr int kDefaultSolveEffort = 1024;
inline constexpr int kParEffort = 32;
inline constexpr int kHintEffort = 8;

// The points of one pop of `pieces` pieces (not counting the end of the game).
int PopPoints(int pieces);
// The score a line ends with once play has stopped: the pops so far, and the recount that an
// emptied board (or a timed game's dead end) gets at the end of the game.
int EndScore(ScoreTally score, int piecesLeft, const SolverRules& rules);

class Solver {
  public:
    Solver(const BoardState& board, int effort, SolverRules rules = {});
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // Searches on for about `pops` pops of work (at least one board's worth); true once the
    // search is over.
    bool Step(int64_t pops);
    bool done() const;
    // The best line found so far (the whole answer once done()).
    const SolverLine& best() const;
    // Pops of work done so far.
    int64_t work() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs a search to its end.
SolverLine Solve(const BoardState& board, int effort, SolverRules rules = {});

}  // namespace hb
