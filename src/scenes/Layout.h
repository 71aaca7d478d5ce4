// Where things sit on a 9:16 screen.
#pragma once

namespace hb::scenes {

// The game camera shows 16 world units from bottom to top (9 across on 9:16), so the
// 8-cell rows of the board fill the width with a small margin.
inline constexpr float kCameraOrthographicSize = 8.0f;
// The board's centre shows at this fraction of the screen height (from the bottom): its
// top row a comfortable gap (about 100 canvas units) under the HUD, which ends 348 units
// below the top of the 1600-unit canvas; the rest of the room stays under the board, in
// reach of a thumb.
inline constexpr float kBoardCentreHeight = 0.43f;
// The tap target of a piece: a pointy-top hexagon covering its whole cell (cells are 1.0
// apart in a row and 0.86 between rows, so hexagons of circumradius 1/sqrt(3) tile).
inline constexpr float kPieceHitRadius = 0.57f;

}  // namespace hb::scenes
