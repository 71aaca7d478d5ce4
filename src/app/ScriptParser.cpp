#include "app/ScriptParser.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "game/HexBoard.h"
#include "platform/Backend.h"
#include "platform/Printable.h"

namespace hb::script {

namespace {

// '\r' counts as space, so a file with CRLF line ends parses like any other. '\n' is absent
// because ReadLine has already split there.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The start is kept so that RestFrom can go back to the raw line, where the spacing between words
// still exists.
struct Token {
    std::string text;
    size_t pos = 0;  // where it starts in the line
};

// Calls `visit(i)` for every character of `s` outside double-quoted strings (with their
// backslash escapes); stops early when it returns false.
template <class Visit>
void ForEachUnquoted(const std::string& s, Visit visit) {
    // A quote that is never closed runs to the end of the text, so nothing after it is visited.
    bool inQuote = false, escaped = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inQuote) {
            // An escape covers exactly one character: \" does not close the string, while in \\"
            // the second backslash is used up and the quote does close it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inQuote = false;
            }
        } else if (c == '"') {
            inQuote = true;
        } else if (!visit(i)) {
            return;
        }
    }
}

// `#` starts a comment when it begins a word, outside a quoted string, so that a pref
// text or an expected JSON string can still hold one.
std::string StripComment(const std::string& line) {
    // Without a comment the whole line stays. In "tap 1 2 # x" the cut falls at 8, while "a#b" is
    // kept whole because its '#' follows a letter.
    size_t cut = line.size();
    ForEachUnquoted(line, [&](size_t i) {
        if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) {
            cut = i;
            return false;
        }
        return true;
    });
    return line.substr(0, cut);
}

// Quotes mean nothing here: a quoted text with spaces becomes several tokens, and commands that
// want it whole use RestFrom. A blank line gives an empty list.
std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        if (i >= line.size()) break;
        const size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        out.push_back({line.substr(start, i - start), start});
    }
    return out;
}

// Removes the space left in front of a cut comment and the '\r' of a CRLF line.
std::string TrimRight(std::string s) {
    while (!s.empty() && IsSpace(s.back()))
        s.pop_back();
    return s;
}

// The text of the line from token `k` on.
std::string RestFrom(const std::string& line, const std::vector<Token>& t, size_t k) {
    // For "click Play  Again" and k = 1 this is "Play  Again" with both inner spaces, which
    // joining the tokens would lose.
    return k < t.size() ? TrimRight(line.substr(t[k].pos)) : std::string();
}

// Script text quoted in an error goes through Printable, so control bytes in a script do not reach
// the output.
std::string Quote(const std::string& s) {
    return "'" + Printable(s) + "'";
}

// Finds the deepest nesting without parsing: "[[1],{}]" gives 2. Brackets inside strings do not
// count, and unbalanced ones are left for the JSON parser to refuse.
int JsonDepth(const std::string& s) {
    int depth = 0, maxDepth = 0;
    ForEachUnquoted(s, [&](size_t i) {
        if (s[i] == '[' || s[i] == '{') {
            maxDepth = std::max(maxDepth, ++depth);
        } else if (s[i] == ']' || s[i] == '}') {
            --depth;
        }
        return true;
    });
    return maxDepth;
}

// The library's constructor throws on a bad escape such as "~2", which becomes false here. The
// empty pointer, which JSON Pointer uses for the whole document, is refused by the first test.
bool ValidPointer(const std::string& s) {
    if (s.empty() || s[0] != '/') return false;
    try {
        nlohmann::ordered_json::json_pointer p(s);
        (void)p;
        return true;
    } catch (...) {
        return false;
    }
}

// The first character is enough because no command starts with a digit or a dot. A mistyped cell
// such as "3X" therefore still counts as a row and is reported as a bad cell, not as an unknown
// command.
bool IsRowStart(const std::string& token) {
    return !token.empty() && (IsDigit(token[0]) || token[0] == '.');
}

// One argument of a command: how its token is read and where it goes in the command.
struct Arg {
    enum Kind {
        None,      // (no argument: ends a command's list)
        Unsigned,  // a 64-bit whole number: `seed`
        Int,       // a whole number within [lo, hi]: `ints`
        Seconds,   // a time that cannot be negative: `reals`; given when optional: `flag`
        Pixel,     // a pointer coordinate: `reals`
        Word,      // one word: `text`
        Rest,      // the rest of the line, spaces and all: `text`
        Pointer,   // a JSON pointer: `text`
        Literal,   // the word `what`, optional: `flag`
    };
    Kind kind = None;
    const char* what = "";  // the name in messages; Literal: the word itself
    long long lo = 0, hi = 0;
    bool optional = false;
    double fallback = 0;  // Seconds left out: the time taken
    const char* after = "";  // Literal: what it follows, for its message
};

constexpr Arg UnsignedArg(const char* what) {
    return {.kind = Arg::Unsigned, .what = what};
}
constexpr Arg IntArg(long long lo, long long hi, const char* what) {
    return {.kind = Arg::Int, .what = what, .lo = lo, .hi = hi};
}
constexpr Arg SecondsArg(const char* what) {
    return {.kind = Arg::Seconds, .what = what};
}
constexpr Arg OptionalSecondsArg(const char* what, double fallback) {
    return {.kind = Arg::Seconds, .what = what, .optional = true, .fallback = fallback};
}
constexpr Arg PixelArg() {
    return {.kind = Arg::Pixel};
}
constexpr Arg WordArg() {
    return {.kind = Arg::Word};
}
constexpr Arg RestArg() {
    return {.kind = Arg::Rest};
}
constexpr Arg OptionalPointerArg() {
    return {.kind = Arg::Pointer, .optional = true};
}
constexpr Arg LiteralArg(const char* word, const char* after) {
    return {.kind = Arg::Literal, .what = word, .optional = true, .after = after};
}

class LineParser;

// A command of the script language: its word, what it becomes, its usage line, and either
// the arguments it takes (read in order, counted from them) or, for the few whose reading
// is their own, a handler that does it all.
struct CommandEntry {
    const char* word;
    Op op;
    const char* usage;
    std::array<Arg, 5> args{};
    bool (LineParser::*handler)(const CommandEntry&, Command*) = nullptr;
};

class LineParser {
  public:
    LineParser(const std::string& line, std::vector<Token> tokens, int number)
        : line_(line), t_(std::move(tokens)), number_(number) {}

    // Fills `c`; on a mistake returns false with `why_` set.
    bool Parse(Command* c);

    const std::string& why() const { return why_; }

    // The handlers of the commands that do not fit a list of arguments.
    bool Dt(const CommandEntry& entry, Command* c) {
        if (!Args(1, 1, entry.usage) || !Real(1, "dt", c)) return false;
        if (!(c->reals[0] >= 1e-6 && c->reals[0] <= 1)) {
            return Fail("dt: a frame lasts from 0.000001 to 1 seconds, got " + Quote(t_[1].text));
        }
        return true;
    }

    bool Rng(const CommandEntry& entry, Command* c) {
        if (!Args(1, 1 << 20, entry.usage)) return false;
        for (size_t i = 1; i < t_.size(); ++i) {
            if (!Int(i, INT32_MIN, INT32_MAX, "rng value", c)) return false;
        }
        return true;
    }

    bool Settle(const CommandEntry& entry, Command* c) {
        if (!Args(0, 1, entry.usage)) return false;
        if (t_.size() == 2) {
            if (!Real(1, "settle", c)) return false;
            if (!(c->reals[0] > 0)) return Fail("settle: the time limit must be above 0");
            c->flag = true;
        } else {
            c->reals.push_back(30.0);
        }
        return true;
    }

    bool Ad(const CommandEntry& entry, Command* c) {
        if (!Args(1, 1, entry.usage)) return false;
        c->text = t_[1].text;
        if (c->text != "complete" && c->text != "skip" && c->text != "fail-load" &&
            c->text != "fail-show") {
            return Fail("ad: unknown outcome " + Quote(c->text) +
                        " (complete, skip, fail-load or fail-show)");
        }
        return true;
    }

    bool Pref(const CommandEntry& entry, Command* c) {
        if (!Args(3, 1 << 20, entry.usage)) return false;
        c->text = t_[1].text;
        const std::string& kind = t_[2].text;
        if (kind == "int") {
            c->op = Op::PrefInt;
            if (t_.size() > 4) {
                return Fail("pref: too many arguments, " + Quote(t_[4].text) +
                            " is extra (usage: pref KEY int V)");
            }
            return Int(3, INT32_MIN, INT32_MAX, "pref int value", c);
        }
        if (kind == "str") {
            c->op = Op::PrefStr;
            const std::string text = RestFrom(line_, t_, 3);
            if (text.front() == '"') {
                // A quoted text is a JSON string: "" is the empty string, and quotes let
                // a text keep leading spaces or a '#'.
                const auto j = nlohmann::json::parse(text, nullptr, false);
                if (j.is_discarded() || !j.is_string()) {
                    return Fail("pref: a quoted text must be one complete JSON string, got " +
                                Quote(text));
                }
                c->value = j.get<std::string>();
            } else {
                c->value = text;
            }
            return true;
        }
        return Fail("pref: the kind is 'int' or 'str', got " + Quote(kind));
    }

    bool ReadKey(const CommandEntry& entry, Command* c) {
        if (!Args(1, 2, entry.usage)) return false;
        c->text = t_[1].text;
        Key key;
        if (!KeyFromName(c->text, &key)) {
            return Fail("key: unknown key " + Quote(c->text) +
                        " (Right, Left, Up, Down, Enter, Escape, Space, Tab, F11 or a letter "
                        "A-Z)");
        }
        c->ints.push_back(static_cast<long long>(key));
        if (t_.size() == 3) {
            if (t_[2].text != "ctrl") {
                return Fail("key: expected 'ctrl' after the key, got " + Quote(t_[2].text));
            }
            c->flag = true;
        }
        return true;
    }

    bool Touch(const CommandEntry& entry, Command* c) {
        if (!Args(3, 3, entry.usage)) return false;
        const std::string& phase = t_[1].text;
        if (phase == "down") {
            c->op = Op::TouchDown;
        } else if (phase == "move") {
            c->op = Op::TouchMove;
        } else if (phase == "up") {
            c->op = Op::TouchUp;
        } else {
            return Fail("touch: the phase is down, move or up, got " + Quote(phase));
        }
        return Pixel(2, c) && Pixel(3, c);
    }

    bool Expect(const CommandEntry& entry, Command* c) {
        if (!Args(2, 1 << 20, entry.usage)) return false;
        c->text = t_[1].text;
        if (!ValidPointer(c->text)) return BadPointer(c->text);
        const std::string text = RestFrom(line_, t_, 2);
        if (JsonDepth(text) > kMaxJsonDepth) {
            return Fail("expect: the value nests deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels");
        }
        c->json = nlohmann::ordered_json::parse(text, nullptr, false);
        if (c->json.is_discarded()) {
            return Fail("expect: bad JSON value " + Quote(text) + " (strings need double quotes)");
        }
        return true;
    }

  private:
    // Returns false so that a check can report and leave in one statement.
    bool Fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

    // Counts the words after the command. With "seed 1 2" n is 2 and max is 1, so t_[max + 1] is
    // "2", the first word too many; it exists whenever n > max.
    bool Args(size_t min, size_t max, const char* usage) {
        const size_t n = t_.size() - 1;
        if (n < min) return Fail(t_[0].text + ": missing arguments (usage: " + usage + ")");
        if (n > max) {
            return Fail(t_[0].text + ": too many arguments, " + Quote(t_[max + 1].text) +
                        " is extra (usage: " + usage + ")");
        }
        return true;
    }

    // Reads the arguments a command lists, in order.
    bool Listed(const CommandEntry& entry, Command* c) {
        size_t min = 0, max = 0;
        for (const Arg& a : entry.args) {
            if (a.kind == Arg::None) break;
            max = a.kind == Arg::Rest ? 1 << 20 : max + 1;
            if (!a.optional) ++min;
        }
        if (!Args(min, max, entry.usage)) return false;
        for (size_t k = 0; k < entry.args.size() && entry.args[k].kind != Arg::None; ++k) {
            if (!One(entry.args[k], k + 1, c)) return false;
        }
        return true;
    }

    // Reads argument `a` from token `i` (which an optional argument may lack).
    bool One(const Arg& a, size_t i, Command* c) {
        if (i >= t_.size()) {
            if (a.kind == Arg::Seconds) c->reals.push_back(a.fallback);
            return true;
        }
        const std::string& token = t_[i].text;
        switch (a.kind) {
            case Arg::Unsigned:
                if (!ParseUnsigned(token, &c->seed)) {
                    return Fail(std::string(a.what) +
                                ": expected a whole number from 0 to 18446744073709551615, got " +
                                Quote(token));
                }
                return true;
            case Arg::Int:
                return Int(i, a.lo, a.hi, a.what, c);
            case Arg::Seconds:
                if (!Real(i, a.what, c)) return false;
                if (c->reals.back() < 0) return Fail(std::string(a.what) + ": the time cannot be negative");
                c->flag = c->flag || a.optional;
                return true;
            case Arg::Pixel:
                return Pixel(i, c);
            case Arg::Word:
                c->text = token;
                return true;
            case Arg::Rest:
                c->text = RestFrom(line_, t_, i);  // control names may hold spaces
                return true;
            case Arg::Pointer:
                c->text = token;
                return ValidPointer(c->text) || BadPointer(c->text);
            case Arg::Literal:
                if (token != a.what) {
                    return Fail(t_[0].text + ": expected '" + a.what + "' after " + a.after +
                                ", got " + Quote(token));
                }
                c->flag = true;
                return true;
            case Arg::None:
                break;
        }
        return true;
    }

    // Appends to `ints`, so the order of the calls decides each value's index. Token `i` must
    // exist, which is why Args runs first.
    bool Int(size_t i, long long lo, long long hi, const std::string& what, Command* c) {
        long long v = 0;
        if (!ParseInteger(t_[i].text, lo, hi, &v)) {
            return Fail(what + ": expected a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", got " + Quote(t_[i].text));
        }
        c->ints.push_back(v);
        return true;
    }

    bool Real(size_t i, const std::string& what, Command* c) {
        double v = 0;
        // A million seconds is already far beyond any frame budget; the runner checks the
        // frame count itself once it knows the frame length.
        if (!ParseDecimal(t_[i].text, &v) || std::fabs(v) > 1e6) {
            return Fail(what + ": expected a decimal number of seconds, got " + Quote(t_[i].text));
        }
        c->reals.push_back(v);
        return true;
    }

    // Fractions and negative positions are accepted. The value joins the same `reals` list that
    // Real uses, so here too the order of calls matters.
    bool Pixel(size_t i, Command* c) {
        double v = 0;
        if (!ParseDecimal(t_[i].text, &v) || std::fabs(v) > 1e6) {
            return Fail(t_[0].text + ": expected a pixel coordinate, got " + Quote(t_[i].text));
        }
        c->reals.push_back(v);
        return true;
    }

    bool BadPointer(const std::string& p) {
        return Fail("bad JSON pointer " + Quote(p) +
                    " (it starts with '/', and '~' is written ~0, '/' ~1)");
    }

    const std::string& line_;
    std::vector<Token> t_;
    int number_;
    std::string why_;
};

// Every command of the language, in no particular order. A new command is one row here and
// its Op; one that takes a name and an optional word would read
//     {"name", Op::Name, "name WORD [more]", {WordArg(), LiteralArg("more", "the word")}},
const CommandEntry kCommands[] = {
    {"seed", Op::Seed, "seed N", {UnsignedArg("seed")}},
    {"screen", Op::Screen, "screen W H",
     {IntArg(1, 16384, "screen width"), IntArg(1, 16384, "screen height")}},
    {"dt", Op::Dt, "dt SECONDS", {}, &LineParser::Dt},
    {"pref", Op::PrefInt, "pref KEY int V | pref KEY str TEXT", {}, &LineParser::Pref},
    {"unpref", Op::Unpref, "unpref KEY", {WordArg()}},
    {"rng", Op::Rng, "rng V ...", {}, &LineParser::Rng},
    {"board", Op::Board, "board, then one line per row, top row first", {}},
    {"load", Op::Load, "load SCENE", {WordArg()}},
    {"frames", Op::Frames, "frames N", {IntArg(0, kMaxFramesPerCommand, "frames")}},
    {"wait", Op::Wait, "wait SECONDS", {SecondsArg("wait")}},
    {"settle", Op::Settle, "settle [SECONDS]", {}, &LineParser::Settle},
    {"tapcell", Op::TapCell, "tapcell X Y",
     {IntArg(0, 1000, "tapcell column"), IntArg(0, 1000, "tapcell row")}},
    {"tap", Op::Tap, "tap PX PY", {PixelArg(), PixelArg()}},
    {"click", Op::Click, "click NAME", {RestArg()}},
    {"touch", Op::TouchDown, "touch down|move|up PX PY", {}, &LineParser::Touch},
    {"swipe", Op::Swipe, "swipe PX0 PY0 PX1 PY1 [SECONDS]",
     {PixelArg(), PixelArg(), PixelArg(), PixelArg(), OptionalSecondsArg("swipe", 0.2)}},
    {"key", Op::Key, "key NAME [ctrl]", {}, &LineParser::ReadKey},
    {"move", Op::Move, "move PX PY", {PixelArg(), PixelArg()}},
    {"ad", Op::Ad, "ad complete|skip|fail-load|fail-show", {}, &LineParser::Ad},
    {"dump", Op::Dump, "dump [POINTER]", {OptionalPointerArg()}},
    {"expect", Op::Expect, "expect POINTER JSON", {}, &LineParser::Expect},
    {"screenshot", Op::Screenshot, "screenshot FILE [window]",
     {WordArg(), LiteralArg("window", "the file")}},
};

bool LineParser::Parse(Command* c) {
    c->line = number_;
    const std::string& w = t_[0].text;
    for (const CommandEntry& entry : kCommands) {
        if (w != entry.word) continue;
        c->op = entry.op;
        return entry.handler ? (this->*entry.handler)(entry, c) : Listed(entry, c);
    }
    if (IsRowStart(w)) {
        return Fail("a board row outside a board (rows follow a 'board' line directly)");
    }
    return Fail("unknown command " + Quote(w));
}

// "." leaves the cell at its default values, "4" sets colour 4, and "4L" sets colour 4 with
// powerup 'L'. Lower-case letters are refused.
bool ParseCell(const std::string& t, LayoutCell* cell) {
    if (t == ".") return true;
    if (t.empty() || t.size() > 2 || !IsDigit(t[0])) return false;
    cell->colour = t[0] - '0';
    if (t.size() == 2) {
        if (t[1] != 'L' && t[1] != 'D' && t[1] != 'S') return false;
        cell->powerup = t[1];
    }
    return true;
}

std::string At(int line, const std::string& why) {
    return "script:" + std::to_string(line) + ": " + why;
}

}  // namespace

// Stricter than the C functions: no leading space, no trailing text and no locale. `*out` keeps
// its old value on failure.
bool ParseInteger(const std::string& s, long long lo, long long hi, long long* out) {
    const size_t start = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (start >= s.size()) return false;
    // Needed before the '+' is skipped: "+-5" would otherwise reach from_chars as "-5" and pass.
    for (size_t i = start; i < s.size(); ++i) {
        if (!IsDigit(s[i])) return false;
    }
    // from_chars takes a '-' but no '+'.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    long long v = 0;
    const auto r = std::from_chars(first, s.data() + s.size(), v);
    // A number too large for long long has only digits and passes the loop above; from_chars
    // reports it through `ec`.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool ParseUnsigned(const std::string& s, uint64_t* out) {
    if (s.empty()) return false;
    // Digits only, so even a '+' is refused. 18446744073709551616, one above the largest value,
    // gets through this loop and fails in from_chars.
    for (char c : s) {
        if (!IsDigit(c)) return false;
    }
    uint64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    *out = v;
    return true;
}

bool ParseDecimal(const std::string& s, double* out) {
    // Check the shape first: from_chars alone would take "inf", "nan" and hex digits.
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-"
    // do not.
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++expDigits;
        // An exponent needs a digit of its own: "1e" and "1e+" are refused.
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    // At least one digit was found, so s[0] exists. As in ParseInteger, the '+' is stepped over
    // because from_chars does not take one.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
#if defined(__cpp_lib_to_chars)
    const auto r = std::from_chars(first, s.data() + s.size(), v);
    // "1e999" has the right shape but no finite double, so the range is tested after the
    // conversion.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
#else
    // libc++ before 14 (the browser build's) has no floating-point from_chars. The shape is
    // checked above, and a page runs in the C locale, whose decimal point strtod reads.
    const std::string text(first, s.data() + s.size());
    char* stop = nullptr;
    // strtod leaves errno alone on success, so an old ERANGE would refuse a good number.
    errno = 0;
    v = std::strtod(text.c_str(), &stop);
    if (stop != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
#endif
    *out = v;
    return true;
}

std::string Printable(const std::string& s, size_t maxChars) {
    return hb::Printable(s, maxChars);
}

bool Reader::ReadLine(std::string* raw) {
    raw->clear();
    std::streambuf* sb = in_.rdbuf();
    if (sb == nullptr || !in_.good()) return false;
    using Traits = std::char_traits<char>;
    bool any = false;
    for (;;) {
        Traits::int_type ch = Traits::eof();
        try {
            ch = sb->sbumpc();
        } catch (const std::exception&) {
            // The file buffer throws on a failed read (a folder, an I/O error).
            const int err = errno;
            in_.setstate(std::ios::badbit);
            error_ = At(lineNo_ + 1, std::string("cannot read the script: ") +
                                         Printable(std::strerror(err), 200));
            return false;
        }
        if (Traits::eq_int_type(ch, Traits::eof())) {
            in_.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        const char c = Traits::to_char_type(ch);
        if (c == '\n') break;
        if (copy_) copy_->put(c);
        // Stops at the first byte over the limit: a line of a gigabyte (or --script
        // /dev/zero) never makes it into memory.
        if (raw->size() >= kMaxLineLength) {
            error_ = At(lineNo_ + 1,
                        "line longer than " + std::to_string(kMaxLineLength) + " characters");
            return false;
        }
        raw->push_back(c);
    }
    if (!any) return false;
    ++lineNo_;
    if (copy_) copy_->put('\n');
    // Editors on some systems start a text file with a byte-order mark.
    if (lineNo_ == 1 && raw->rfind("\xEF\xBB\xBF", 0) == 0) raw->erase(0, 3);
    *raw = StripComment(*raw);
    return true;
}

// The next line with something on it, or the one kept back by the board reading.
bool Reader::NextLine(std::string* line, int* number) {
    if (pending_) {
        *line = std::move(*pending_);
        *number = pendingLine_;
        // Moving the string out does not empty the optional; without the reset every later call
        // would return the kept line again.
        pending_.reset();
        return true;
    }
    if (!ReadLine(line)) return false;
    *number = lineNo_;
    return true;
}

// Skips blank and comment lines, then parses exactly one command. `*c` is replaced with a fresh
// Command first, so no values from the previous one remain.
bool Reader::Next(Command* c) {
    std::string text;
    int number = 0;
    std::vector<Token> tokens;
    for (;;) {
        if (!NextLine(&text, &number)) return false;
        tokens = Tokenize(text);
        if (!tokens.empty()) break;
    }
    *c = Command();
    LineParser p(text, std::move(tokens), number);
    if (!p.Parse(c)) {
        error_ = At(number, p.why());
        return false;
    }
    // The parser sees one line only, so the rows are read here. The number of the board line goes
    // along for the case that no row follows.
    if (c->op == Op::Board && !ReadBoard(number, c)) return false;
    return true;
}

bool Reader::ReadBoard(int number, Command* c) {
    // The rows follow; blank and comment lines between them are fine.
    std::vector<std::vector<LayoutCell>> topFirst;
    std::vector<int> topFirstLines;
    std::string text;
    int rowLine = 0;
    while (NextLine(&text, &rowLine)) {
        const std::vector<Token> row = Tokenize(text);
        if (row.empty()) continue;
        if (!IsRowStart(row[0].text)) {
            pending_ = std::move(text);
            pendingLine_ = rowLine;
            break;
        }
        std::vector<LayoutCell> cells;
        for (const Token& t : row) {
            LayoutCell cell;
            if (!ParseCell(t.text, &cell)) {
                error_ = At(rowLine, "bad board cell " + Quote(t.text) +
                                         " (a colour 0-9, '.' for no piece, or a colour followed "
                                         "by L, D or S)");
                return false;
            }
            cells.push_back(cell);
        }
        topFirst.push_back(std::move(cells));
        topFirstLines.push_back(rowLine);
        if (static_cast<int>(topFirst.size()) > kMaxBoardRows) {
            error_ = At(rowLine, "board taller than " + std::to_string(kMaxBoardRows) + " rows");
            return false;
        }
    }
    if (!error_.empty()) return false;
    if (topFirst.empty()) {
        error_ = At(number, "board needs its rows on the following lines, top row first");
        return false;
    }
    const int n = static_cast<int>(topFirst.size());
    c->layout.line = number;
    // Checked in the order of the script, so the first wrong line is named.
    for (int k = 0; k < n; ++k) {
        const int y = n - 1 - k;
        const auto want = static_cast<size_t>(HexBoard::RowWidth(y));
        const size_t got = topFirst[static_cast<size_t>(k)].size();
        if (got != want) {
            error_ = At(topFirstLines[static_cast<size_t>(k)],
                        "board row " + std::to_string(y) + " has " + std::to_string(got) +
                            " cells, it needs " + std::to_string(want) +
                            " (rows count from 0 at the bottom; even rows hold 8, odd rows 7)");
            return false;
        }
    }
    for (int k = n - 1; k >= 0; --k) {
        c->layout.rows.push_back(std::move(topFirst[static_cast<size_t>(k)]));
        c->layout.rowLines.push_back(topFirstLines[static_cast<size_t>(k)]);
    }
    return true;
}

// Meant for after Next has returned false: true means a mistake or a failed read, false that the
// script simply ended. A message already set is kept, as it says more than the general one.
bool Reader::Failed() {
    if (!error_.empty()) return true;
    if (in_.bad()) {
        error_ = At(lineNo_ + 1, "cannot read the script");
        return true;
    }
    return false;
}

}  // namespace hb::script
