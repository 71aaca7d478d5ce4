// Where the game's portrait picture sits inside a window of any shape, and how window
// cursor coordinates map into it. Pure arithmetic, shared by the desktop window, the
// browser page and their tests.
#pragma once

#include "platform/Math.h"

namespace hb {

// A rectangle in framebuffer pixels, origin bottom-left as GL counts.
struct ViewportRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const ViewportRect&) const = default;
};

// The largest aspectW:aspectH rectangle that fits a fbW x fbH framebuffer, centred; the
// rest becomes bars of background colour. Empty for an empty framebuffer, at least one
// pixel each way otherwise.
ViewportRect FitViewport(int fbW, int fbH, int aspectW = 9, int aspectH = 16);

// Turns a cursor position in window coordinates (origin top-left, in the window system's
// units) into viewport pixels with the origin at the viewport's bottom-left. Window and
// framebuffer sizes differ on high-density screens, where one window unit covers several
// framebuffer pixels. Points outside the viewport come back outside [0, size).
Vector2 CursorToViewport(double cursorX, double cursorY, int windowW, int windowH, int fbW, int fbH,
                         const ViewportRect& viewport);

}  // namespace hb
