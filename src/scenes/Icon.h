// The program's icon: a bloom of seven pieces, the centre one and its six neighbours, drawn
// with the pieces' own look. Used for the window and, by the icon tool, for the desktop's
// icon theme at every size.
#pragma once

#include <cstdint>
#include <vector>

namespace hb::scenes {

// A `size` × `size` picture, 8-bit RGBA with straight alpha, top row first.
std::vector<uint8_t> DrawIcon(int size);

}  // namespace hb::scenes
