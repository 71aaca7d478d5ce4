// The command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hb {

struct Options {
    bool headless = false;
    std::string script;  // file, or "-" for standard input
    std::optional<uint64_t> seed;
    std::string prefsPath;  // empty: default (file store in a window, memory headless)
    int width = 540, height = 960;
    bool fullscreen = false;
    std::optional<int> level;  // 0..9: overrides LevelSelected for the run, never written
    std::string screenshot;
    double screenshotAfter = 3.0;
    bool timings = false;
    bool verbose = false;  // the game's log lines on stderr too (warnings always are)
    bool help = false;
    bool version = false;
    // --solve: print the solver's line for a board instead of playing.
    bool solve = false;
    std::optional<int> effort;
    std::string boardFile;
    // --daily: the daily board; empty date: today's, by the local clock.
    bool daily = false;
    std::string dailyDate;  // YYYY-MM-DD
};

// Whether the run keeps its preferences in memory only: any script run (headless or in a
// window) without --prefs, so that replaying or testing never touches the player's scores.
inline bool PrefsInMemory(const Options& o) {
    return (o.headless || !o.script.empty()) && o.prefsPath.empty();
}

// Parses argv the GNU way: `--name VALUE` or `--name=VALUE`, and `--` ends the options. On a
// mistake returns false and sets `error` to one line for the player, every value it echoes
// escaped (the caller adds the pointer to --help).
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);
std::string UsageText();
// Whether `s` is a calendar date written YYYY-MM-DD.
bool IsDate(const std::string& s);

}  // namespace hb
