/*
 * Picks a board from one of three sources, runs the solver on it and prints the line it found as
 * JSON. A daily request wins over a board file, which wins over a board dealt from a level and
 * seed. The level that goes with the board also sets the solver's rules, while level and seed
 * print as null when the source gives none. A board file is read in full before anything goes to
 * `out`, so a failure leaves `out` empty.
 */
#include "app/SolveCommand.h"

#include <fstream>
#include <ostream>
#include <string>

#include "app/ScriptParser.h"
#include "game/Daily.h"
#include "game/Deal.h"
#include "game/Solver.h"

namespace hb {

namespace {

// The board block of a script file: its last `board`, whatever else the file holds.
bool ReadBoardFile(const std::string& path, BoardState* board, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read board file " + script::Printable(path, 200);
        return false;
    }
    script::Reader reader(in);
    script::Command c;
    bool found = false;
    script::Layout layout;
    // Reading goes on after a board is found, so a mistake further down still makes the whole file
    // fail.
    while (reader.Next(&c)) {
        if (c.op == script::Op::Board) {
            layout = c.layout;
            found = true;
        }
    }
    if (reader.Failed()) {
        *error = script::Printable(path, 200) + ": " + reader.error();
        return false;
    }
    if (!found) {
        *error = script::Printable(path, 200) + " holds no board block";
        return false;
    }
    *board = BoardState();
    for (int y = 0; y < static_cast<int>(layout.rows.size()) && y < HexBoard::kRows; ++y) {
        const auto& row = layout.rows[static_cast<size_t>(y)];
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            const script::LayoutCell& cell = row[static_cast<size_t>(x)];
            // A negative colour, or a cell past the row's width, leaves the fresh board's cell as
            // it was.
            if (cell.colour >= 0 && x < HexBoard::RowWidth(y)) board->Set({x, y}, cell.colour);
        }
    }
    return true;
}

}  // namespace

int RunSolve(const Options& o, std::ostream& out, std::ostream& err) {
    BoardState board;
    std::string level = "null", seed = "null";
    int mode = -1;
    if (o.daily) {
        const std::string date = o.dailyDate.empty() ? LocalDate() : o.dailyDate;
        mode = kDailyLevel;
        board = DealtBoard(mode, DailySeed(date));
        seed = std::to_string(DailySeed(date));
    } else if (!o.boardFile.empty()) {
        std::string error;
        if (!ReadBoardFile(o.boardFile, &board, &error)) {
            err << "hexbloom: " << error << "\n";
            return 2;
        }
        if (o.level) mode = *o.level;
    } else {
        // Both optionals are read unchecked: without a daily game or a board file, the caller must
        // have set level and seed.
        mode = *o.level;
        board = DealtBoard(mode, *o.seed);
        seed = std::to_string(*o.seed);
    }
    if (mode >= 0) level = std::to_string(mode);

    // A challenge game has its moves counted; a timed one ends with a recount.
    SolverRules rules;
    // A board file without a level keeps mode at -1, so neither special rule applies.
    if (mode == 3) rules.movesLeft = 30;
    rules.recountAtDeadEnd = mode == 4;
    const int effort = o.effort.value_or(kDefaultSolveEffort);
    const SolverLine line = Solve(board, effort, rules);

    out << "{\"level\": " << level << ", \"seed\": " << seed << ", \"effort\": " << effort
        << ", \"score\": " << line.score << ", \"cleared\": " << (line.cleared ? "true" : "false")
        << ", \"moves\": [";
    for (size_t i = 0; i < line.moves.size(); ++i)
        out << (i ? ", " : "") << "[" << line.moves[i].x << ", " << line.moves[i].y << "]";
    out << "]}\n";
    return 0;
}

}  // namespace hb
