// Where things sit on a 9:16 screen.
#pragma once

namespace hb::scenes {

// The game camera shows 16 world units from bottom to top (9 across on 9:16), so the
// 8-cell rows of the board fill the width with a small margin.
inline constexpr float kCameraOrthographicSize = 8.0f;
// The board's centre shows at this fraction of the screen height (from the bottom); the
// HUD lives in the space above the board.
inline constexpr float kBoardCentreHeight = 0.37f;
// The tap target of a piece: a pointy-top hexagon covering its whole cell (cells are 1.0
// apart in a row and 0.86 between rows, so hexagons of circumradius 1/sqrt(3) tile).
inline constexpr float kPieceHitRadius = 0.57f;

}  // namespace hb::scenes
