/*
 * Turns the command line into an Options value, or into one message saying what is wrong with it.
 * ParseOptions splits each argument into a name and a value, finds the name in the Entries table
 * and hands the value to that entry's setter, which checks and stores it. Rules that involve
 * several options are tested only after the last argument, so the order in which they were given
 * does not matter.
 */
#include "app/Options.h"

#include <cmath>
#include <functional>

#include "app/ScriptParser.h"

namespace hb {

// Accepts exactly YYYY-MM-DD for a day that exists in the Gregorian calendar, from year 1 on. The
// shape is checked first, because the conversions and the table lookup below rely on it.
bool IsDate(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    // Positions 4 and 7 hold the dashes; the other eight must be digits.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    // Four digits at most have been verified here, so stoi can neither throw nor overflow.
    const int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(5, 2)),
              d = std::stoi(s.substr(8, 2));
    // The month has to be within 1 to 12 before it indexes kDays.
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 divides by 4 and not by 100, so it is a leap year and 2024-02-29 passes as 28 + 1; 1900
    // divides by 100 but not by 400, so 1900-02-29 is refused.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

namespace {

// A value as it appears in a message: quoted, on one line, control bytes escaped.
std::string Quoted(const std::string& v) {
    return "'" + script::Printable(v, 200) + "'";
}

// One long option. `arg` names its value as --help does ("" for a switch, which takes none;
// in brackets for a value that may be left out); `set` takes the value and returns "" or the
// message for the player.
struct OptionEntry {
    const char* name;
    const char* arg;
    std::function<std::string(Options&, const std::string&)> set;
};

// A whole number written in digits alone: no sign, no spaces, no base prefix.
bool Digits(const std::string& s, long long lo, long long hi, long long* out) {
    // The first character is tested here, which turns away a sign or a space, and the empty test
    // guards that access; ParseInteger judges the rest and the range lo to hi.
    return !s.empty() && s[0] >= '0' && s[0] <= '9' && script::ParseInteger(s, lo, hi, out);
}

// Builds the setter of a switch from a pointer to its member, so the table needs no function per
// switch. The value is ignored because ParseOptions refuses one for a switch.
std::function<std::string(Options&, const std::string&)> Flag(bool Options::*field) {
    return [field](Options& o, const std::string&) {
        o.*field = true;
        return std::string();
    };
}

// Stores the value unchecked, even an empty one. ParseOptions later counts an empty script or
// board file as not given.
std::function<std::string(Options&, const std::string&)> Text(std::string Options::*field) {
    return [field](Options& o, const std::string& v) {
        o.*field = v;
        return std::string();
    };
}

std::string SetLevel(Options& o, const std::string& v) {
    long long n = 0;
    if (!Digits(v, 0, 9, &n)) return "--level takes 0 to 9, not " + Quoted(v);
    o.level = static_cast<int>(n);
    return "";
}

std::string SetSeed(Options& o, const std::string& v) {
    uint64_t seed = 0;
    // The seed uses the full unsigned 64-bit range, which the signed long long of Digits cannot
    // hold.
    if (!script::ParseUnsigned(v, &seed))
        return "--seed takes a whole number from 0 to 18446744073709551615, not " + Quoted(v);
    o.seed = seed;
    return "";
}

std::string SetAfter(Options& o, const std::string& v) {
    double d = 0;
    // The finite test is needed besides d < 0, since neither infinity nor NaN compares as less
    // than zero.
    if (!script::ParseDecimal(v, &d) || !std::isfinite(d) || d < 0)
        return "--after takes a number of seconds, 0 or more, not " + Quoted(v);
    o.screenshotAfter = d;
    return "";
}

std::string SetSize(Options& o, const std::string& v) {
    const size_t x = v.find('x');
    long long w = 0, h = 0;
    // For "540x960" the x is at 3, giving "540" and "960". Both go to locals first, so a bad
    // height does not leave a new width behind.
    if (x == std::string::npos || !Digits(v.substr(0, x), 64, 16384, &w) ||
        !Digits(v.substr(x + 1), 64, 16384, &h))
        return "--size takes WIDTHxHEIGHT (64 to 16384 each), not " + Quoted(v);
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
    return "";
}

std::string SetEffort(Options& o, const std::string& v) {
    long long n = 0;
    if (!Digits(v, 1, 4096, &n)) return "--effort takes 1 to 4096, not " + Quoted(v);
    o.effort = static_cast<int>(n);
    return "";
}

std::string SetDaily(Options& o, const std::string& v) {
    // Set even without a date: an empty dailyDate stands for today's board.
    o.daily = true;
    o.dailyDate = v;
    if (!v.empty() && !IsDate(v)) return "--daily takes a date as YYYY-MM-DD, not " + Quoted(v);
    return "";
}

// A switch has "" here, whose first character is the terminator, so it does not count as optional.
bool Optional(const OptionEntry& entry) { return entry.arg[0] == '['; }

const std::vector<OptionEntry>& Entries() {
    // Built on the first call and kept for the whole run, so the pointer ParseOptions takes into
    // it stays valid.
    static const std::vector<OptionEntry> entries = {
        {"level", "N", SetLevel},
        {"size", "WxH", SetSize},
        {"fullscreen", "", Flag(&Options::fullscreen)},
        {"prefs", "PATH",
         [](Options& o, const std::string& v) -> std::string {
             if (v.empty()) return "--prefs needs a file path";
             o.prefsPath = v;
             return "";
         }},
        {"screenshot", "FILE", Text(&Options::screenshot)},
        {"after", "SECONDS", SetAfter},
        {"script", "FILE", Text(&Options::script)},
        {"headless", "", Flag(&Options::headless)},
        {"seed", "N", SetSeed},
        {"timings", "", Flag(&Options::timings)},
        {"solve", "", Flag(&Options::solve)},
        {"board", "FILE", Text(&Options::boardFile)},
        {"effort", "N", SetEffort},
        {"daily", "[DATE]", SetDaily},
        {"verbose", "", Flag(&Options::verbose)},
        {"version", "", Flag(&Options::version)},
        {"help", "", Flag(&Options::help)},
    };
    return entries;
}

}  // namespace

// Written by hand, apart from the Entries table: a new option, or a changed range in a setter, has
// to be repeated here.
std::string UsageText() {
    return "Usage: hexbloom [OPTION]...\n"
           "Play Hexbloom in a window, or run a game script with or without one.\n"
           "\n"
           "  --level=N            skip the menu: play mode N (0 to 9) this run only\n"
           "  --size=WxH           window size (default 540x960)\n"
           "  --fullscreen         start full screen (F11 toggles)\n"
           "  --prefs=PATH         preference file (default $XDG_DATA_HOME/hexbloom/prefs.json)\n"
           "  --screenshot=FILE    write a PNG of the game and exit\n"
           "  --after=SECONDS      game time before the screenshot (default 3)\n"
           "  --script=FILE        run a script (docs/scripts.md); '-' reads standard input\n"
           "  --headless           no window: run a script with a fixed time step\n"
           "  --seed=N             seed the random source\n"
           "  --timings            print start-up phases in milliseconds, and frame counts on exit\n"
           "  --solve              print the solver's best line for a board as JSON and exit:\n"
           "                       the board of --level N --seed S, of --board FILE (a script's\n"
           "                       board block), or of --daily\n"
           "  --board=FILE         the board for --solve\n"
           "  --effort=N           how hard --solve searches (1 to 4096, default 1024)\n"
           "  --daily[=DATE]       play (or with --solve, solve) the daily board: today's, or\n"
           "                       DATE's (YYYY-MM-DD)\n"
           "  --verbose            also print the game's log lines (warnings are always printed)\n"
           "  -h, --help           show this help and exit\n"
           "  --version            show the version and exit\n"
           "\n"
           "An option's value may follow as the next argument or after '='; '--' ends the\n"
           "options.\n"
           "\n"
           "Keys: arrows turn the menu wheel (Up/Down: colours), Enter plays,\n"
           "  Escape leaves the menu (asks first) or pauses a game, Ctrl+Q quits.\n"
           "\n"
           "Exit status: 0 when all went well, 1 when the game could not start or a script's\n"
           "expect failed, 2 for a mistake in the command line or the script, 128+N when\n"
           "signal N stopped a script.\n";
}

// Setters write to *o as the arguments are read, so after a false return it may be partly filled.
// When an option is repeated, the later value replaces the earlier one.
bool ParseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // Everything after it is an operand, and the game takes none.
            if (i + 1 < args.size()) {
                *error = "unexpected argument " + Quoted(args[i + 1]);
                return false;
            }
            // Leaves only the loop; the checks on combinations below still run.
            break;
        }
        if (a == "-h") {
            o->help = true;
            continue;
        }
        // A bare word, a lone dash and any short option but -h end here.
        if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
            *error = "unknown option " + Quoted(a);
            return false;
        }
        // The first '=' splits, so a value may contain more of them. In "--size=540x960" it is at
        // 6, and substr(2, 4) gives "size".
        const size_t eq = a.find('=');
        const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const OptionEntry* entry = nullptr;
        for (const OptionEntry& s : Entries()) {
            // Names must match in full; a shortened one is unknown.
            if (name == s.name) entry = &s;
        }
        if (!entry) {
            *error = "unknown option " + Quoted(eq == std::string::npos ? a : a.substr(0, eq));
            return false;
        }
        std::string value;
        if (*entry->arg == '\0') {
            if (eq != std::string::npos) {
                *error = "option --" + name + " takes no value, not " + Quoted(a.substr(eq + 1));
                return false;
            }
        } else if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (Optional(*entry)) {
            // Left out, or the next word when it is not an option.
            if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) value = args[++i];
        } else if (i + 1 < args.size()) {
            // Taken even when it starts with a dash, which lets "--script -" name standard input.
            // The price is that "--level --solve" reads "--solve" as the level, and SetLevel
            // refuses it.
            value = args[++i];
        } else {
            *error = "option --" + name + " needs a value";
            return false;
        }
        if (const std::string why = entry->set(*o, value); !why.empty()) {
            *error = why;
            return false;
        }
    }
    if (o->solve) {
        // One board: a dealt one (a mode and a seed), a laid-out one (its mode optional: a
        // challenge board counts its moves), or the daily one.
        const bool dealt = o->level && o->seed && o->boardFile.empty() && !o->daily;
        // The level is left out of this test because a laid-out board may be given with or without
        // one.
        const bool laidOut = !o->boardFile.empty() && !o->seed && !o->daily;
        const bool daily = o->daily && !o->level && !o->seed && o->boardFile.empty();
        if (!dealt && !laidOut && !daily) {
            *error = "--solve needs one board: --level N --seed S, --board FILE or --daily";
            return false;
        }
        // Returns before the checks below, so --board and --effort are accepted here and
        // --headless does not ask for a script.
        return true;
    }
    if (!o->boardFile.empty() || o->effort) {
        *error = "--board and --effort go with --solve";
        return false;
    }
    if (o->headless && o->script.empty()) {
        *error = "--headless needs --script FILE (or --script - for standard input)";
        return false;
    }
    return true;
}

}  // namespace hb
