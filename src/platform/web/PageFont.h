// The page's interface font (a subset of DejaVu Sans holding just the glyphs the game draws),
// built into the module as data when the page is linked (web/EmbedFont.cmake). Only the
// page has it: the programs that run under node find fonts as files.
#pragma once

#include <cstddef>

namespace hb {
extern const unsigned char kPageFont[];
extern const size_t kPageFontSize;
}  // namespace hb
