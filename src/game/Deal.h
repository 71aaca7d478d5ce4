// The board a game deals: what a game of mode `mode` (a LevelSelected value) seeded with
// `seed` lays out before its first frame, without building the scene. Plain, challenge and
// timed games, whose construction draws nothing but the colours.
#pragma once

#include <cstdint>

#include "game/BoardState.h"

namespace hb {

BoardState DealtBoard(int mode, uint64_t seed);

}  // namespace hb
