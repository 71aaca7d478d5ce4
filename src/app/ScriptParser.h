// Reading a script: one command a line, read line by line so that only the current command
// (and a board's rows) is ever held. The runner checks a whole script with one reader before
// running it with another, so a typo on the last line never leaves a half-played game
// behind. The commands and their meaning are the contract of the script runner (see
// ScriptRunner.h).
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hb::script {

enum class Op {
    Seed,
    Screen,
    Dt,
    PrefInt,
    PrefStr,
    Unpref,
    Rng,
    Board,
    Load,
    Frames,
    Wait,
    Settle,
    TapCell,
    Tap,
    Click,
    TouchDown,
    TouchMove,
    TouchUp,
    Swipe,
    Key,
    Move,
    Ad,
    Dump,
    Expect,
    Screenshot,
};

// One cell of a laid-out board.
struct LayoutCell {
    int colour = -1;   // -1: no piece
    char powerup = 0;  // 0, or 'L' (lightning), 'D' (destroy), 'S' (shuffle)
};

// A board as a script lays it out. Rows are stored bottom row first (the order of the
// grid), although the script writes them top row first, the way the board looks.
struct Layout {
    int line = 0;                               // the `board` line
    std::vector<std::vector<LayoutCell>> rows;  // rows[y][x]
    std::vector<int> rowLines;                  // script line of rows[y]
};

struct Command {
    Op op = Op::Frames;
    int line = 0;
    std::string text;   // key, scene, control name, pointer, path, ad outcome
    std::string value;  // pref string value
    std::vector<long long> ints;
    std::vector<double> reals;
    uint64_t seed = 0;
    bool flag = false;  // settle/swipe: seconds given; screenshot: whole window; key: ctrl
    nlohmann::ordered_json json;  // expect: the expected value
    Layout layout;
};

// The largest number of frames one command may run: a typo of a few zeros should fail
// at once instead of keeping the machine busy for a day.
inline constexpr long long kMaxFramesPerCommand = 1000000;
// The longest line a script may hold.
inline constexpr size_t kMaxLineLength = 65536;
// How deeply an expected JSON value may nest (the dump itself is five levels deep).
inline constexpr int kMaxJsonDepth = 64;
// The tallest board a script may lay out (the scene then decides what fits).
inline constexpr int kMaxBoardRows = 100;

// Reads a script one command at a time.
class Reader {
  public:
    // `copy`, when set, receives every byte read, so that a stream that cannot rewind (a
    // pipe) can still be read a second time.
    explicit Reader(std::istream& in, std::ostream* copy = nullptr) : in_(in), copy_(copy) {}

    // The next command; false at the end of the script or at a mistake (then Failed()).
    bool Next(Command* c);
    // After Next returned false: whether it stopped at a mistake rather than at the end,
    // with error() set to "script:LINE: what is wrong".
    bool Failed();
    const std::string& error() const { return error_; }

  private:
    bool ReadLine(std::string* line);
    bool NextLine(std::string* line, int* number);
    bool ReadBoard(int number, Command* c);

    std::istream& in_;
    std::ostream* copy_;
    int lineNo_ = 0;
    // A line read past a board's rows, kept for the next command.
    std::optional<std::string> pending_;
    int pendingLine_ = 0;
    std::string error_;
};

// Text from a script shown in a message: cut after `maxChars` characters, and every byte that
// is not printable escaped (see hb::Printable), so a message about a binary file stays one
// readable line.
std::string Printable(const std::string& s, size_t maxChars = 40);

// Whole decimal numbers: an optional sign and digits, nothing else, within [lo, hi].
bool ParseInteger(const std::string& s, long long lo, long long hi, long long* out);
bool ParseUnsigned(const std::string& s, uint64_t* out);
// Decimal numbers with an optional fraction and exponent; no hex, no inf, no nan.
bool ParseDecimal(const std::string& s, double* out);

}  // namespace hb::script
