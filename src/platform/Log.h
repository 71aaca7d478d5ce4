// The game's log: every line is kept for the state dump. Diagnostic lines (an ad service
// that started, a game that ended) reach stderr only when verbose; warnings and errors
// always do, unless the log is silenced altogether (as tests do).
#pragma once

#include <string>
#include <vector>

namespace hb {

class Log {
public:
    void Write(const std::string& line);  // diagnostic
    void Warn(const std::string& line);   // a warning or an error
    const std::vector<std::string>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    bool echoToStderr = true;
    bool verbose = false;

private:
    std::vector<std::string> lines_;
};

}  // namespace hb
