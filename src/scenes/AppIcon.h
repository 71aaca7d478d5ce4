// The game's icon, drawn by its own look: a bloom of seven pieces (one in the middle, six
// around it in the other colours) on the background colour, filling the square to its
// edges so launchers may cut it to any shape; the pieces stay inside the middle 80 %
// circle that every shape keeps. Drawn on the CPU, so it needs no window or GL.
#pragma once

#include <cstdint>
#include <vector>

namespace hb::look {

// size x size pixels, RGBA, row 0 at the top, opaque.
std::vector<uint8_t> DrawAppIcon(int size);

}  // namespace hb::look
