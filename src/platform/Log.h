// The diagnostic log: every line goes to stderr (unless silenced) and is kept for the
// state dump.
#pragma once

#include <string>
#include <vector>

namespace hb {

class Log {
public:
    void Write(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    bool echoToStderr = true;

private:
    std::vector<std::string> lines_;
};

}  // namespace hb
