#include "app/Options.h"

#include <cmath>

#include "app/ScriptParser.h"

namespace hb {

namespace {

// Strict, as a script's numbers are: digits and an optional sign, nothing around them (the
// C library would take " 3" or "0x1p3").
bool ParseInt(const std::string& s, long long lo, long long hi, long long* out) {
    return script::ParseInteger(s, lo, hi, out);
}

bool ParseUnsigned(const std::string& s, uint64_t* out) {
    return script::ParseUnsigned(s, out);
}

bool ParseDouble(const std::string& s, double* out) {
    return script::ParseDecimal(s, out) && std::isfinite(*out);
}

// A value from the command line as the message shows it: quoted, cut, control bytes escaped.
std::string Quote(const std::string& v) {
    return "'" + script::Printable(v, 200) + "'";
}

}  // namespace

bool IsDate(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    const int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(5, 2)),
              d = std::stoi(s.substr(8, 2));
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::string UsageText() {
    return "usage: hexbloom [options]\n"
           "  --level N            skip the menu: play mode N (0 to 9) this run only\n"
           "  --size WxH           window size (default 540x960)\n"
           "  --fullscreen         start full screen (F11 toggles)\n"
           "  --prefs PATH         preference file (default $XDG_DATA_HOME/hexbloom/prefs.json)\n"
           "  --screenshot FILE    write a PNG of the game and exit\n"
           "  --after SECONDS      game time before the screenshot (default 3)\n"
           "  --script FILE        run a script (see README); '-' reads standard input\n"
           "  --headless           no window: run a script with a fixed time step\n"
           "  --seed N             seed the random source\n"
           "  --timings            print start-up phases in milliseconds, and frame counts on exit\n"
           "  --solve              print the solver's best line for a board as JSON and exit:\n"
           "                       the board of --level N --seed S, of --board FILE (a script's\n"
           "                       board block), or of --daily\n"
           "  --effort N           how hard --solve searches (1 to 4096, default 1024)\n"
           "  --daily [YYYY-MM-DD] play (or with --solve, solve) the daily board, today's by\n"
           "                       default\n"
           "  --version, --help\n"
           "keys: arrows turn the menu wheel (Up/Down: colours), Enter plays,\n"
           "  Escape leaves the menu (asks first) or pauses a game, Ctrl+Q quits\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
    auto need = [&](size_t& i, std::string* value) {
        if (i + 1 >= args.size()) {
            *error = "option " + script::Printable(args[i], 200) + " needs a value";
            return false;
        }
        *value = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        long long n = 0;
        if (a == "--headless") {
            o->headless = true;
        } else if (a == "--fullscreen") {
            o->fullscreen = true;
        } else if (a == "--timings") {
            o->timings = true;
        } else if (a == "--help" || a == "-h") {
            o->help = true;
        } else if (a == "--version") {
            o->version = true;
        } else if (a == "--script") {
            if (!need(i, &o->script)) return false;
        } else if (a == "--prefs") {
            if (!need(i, &o->prefsPath)) return false;
            if (o->prefsPath.empty()) {
                *error = "--prefs needs a file path";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!need(i, &o->screenshot)) return false;
        } else if (a == "--seed") {
            if (!need(i, &v)) return false;
            uint64_t seed = 0;
            if (!ParseUnsigned(v, &seed)) {
                *error =
                    "--seed takes a whole number from 0 to 18446744073709551615, not " + Quote(v);
                return false;
            }
            o->seed = seed;
        } else if (a == "--level") {
            if (!need(i, &v)) return false;
            if (!ParseInt(v, 0, 9, &n)) {
                *error = "--level takes 0 to 9, not " + Quote(v);
                return false;
            }
            o->level = static_cast<int>(n);
        } else if (a == "--after") {
            if (!need(i, &v)) return false;
            double d = 0;
            if (!ParseDouble(v, &d) || d < 0) {
                *error = "--after takes a number of seconds, 0 or more, not " + Quote(v);
                return false;
            }
            o->screenshotAfter = d;
        } else if (a == "--size") {
            if (!need(i, &v)) return false;
            const size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), 64, 16384, &w) ||
                !ParseInt(v.substr(x + 1), 64, 16384, &h)) {
                *error = "--size takes WIDTHxHEIGHT (64 to 16384 each), not " + Quote(v);
                return false;
            }
            o->width = static_cast<int>(w);
            o->height = static_cast<int>(h);
        } else if (a == "--solve") {
            o->solve = true;
        } else if (a == "--board") {
            if (!need(i, &o->boardFile)) return false;
        } else if (a == "--effort") {
            if (!need(i, &v)) return false;
            if (!ParseInt(v, 1, 4096, &n)) {
                *error = "--effort takes 1 to 4096, not " + Quote(v);
                return false;
            }
            o->effort = static_cast<int>(n);
        } else if (a == "--daily") {
            o->daily = true;
            // The date is optional: a next word that is not an option is taken as one.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                o->dailyDate = args[++i];
                if (!IsDate(o->dailyDate)) {
                    *error = "--daily takes a date as YYYY-MM-DD, not " + Quote(o->dailyDate);
                    return false;
                }
            }
        } else {
            *error = "unknown option " + Quote(a);
            return false;
        }
    }
    if (o->solve) {
        // One board: a dealt one (a mode and a seed), a laid-out one (its mode optional: a
        // challenge board counts its moves), or the daily one.
        const bool dealt = o->level && o->seed && o->boardFile.empty() && !o->daily;
        const bool laidOut = !o->boardFile.empty() && !o->seed && !o->daily;
        const bool daily = o->daily && !o->level && !o->seed && o->boardFile.empty();
        if (!dealt && !laidOut && !daily) {
            *error = "--solve needs one board: --level N --seed S, --board FILE or --daily";
            return false;
        }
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
