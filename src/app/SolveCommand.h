// `hexbloom --solve`: the solver's best line for one board, as one line of JSON.
#pragma once

#include <iosfwd>

#include "app/Options.h"

namespace hb {

// Prints {"level": N, "seed": S, "effort": E, "score": N, "cleared": B, "moves": [[x, y], …]}
// to `out` and returns 0; a board file that cannot be read is said on `err` (exit code 2).
int RunSolve(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace hb
