/*
 * Stores each line before deciding on stderr, so lines() also holds those that were not echoed.
 */
#include "platform/Log.h"

#include <cstdio>

namespace hb {

void Log::Write(const std::string& line) {
    lines_.push_back(line);
    if (echoToStderr && verbose) std::fprintf(stderr, "%s\n", line.c_str());
}

void Log::Warn(const std::string& line) {
    lines_.push_back(line);
    if (echoToStderr) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace hb
