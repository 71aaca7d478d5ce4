#include "platform/gles/Viewport.h"

#include <algorithm>
#include <cstdint>

namespace hb {

ViewportRect FitViewport(int fbW, int fbH, int aspectW, int aspectH) {
    if (fbW <= 0 || fbH <= 0 || aspectW <= 0 || aspectH <= 0) return {};
    // 64-bit products: a 16k framebuffer times a large aspect term must not overflow.
    const int64_t w = fbW, h = fbH;
    ViewportRect r;
    if (w * aspectH > h * aspectW) {
        r.height = fbH;  // wider than the picture: bars left and right
        r.width = static_cast<int>(std::max<int64_t>(1, h * aspectW / aspectH));
    } else {
        r.width = fbW;  // taller (or exact): bars above and below
        r.height = static_cast<int>(std::max<int64_t>(1, w * aspectH / aspectW));
    }
    r.x = (fbW - r.width) / 2;
    r.y = (fbH - r.height) / 2;
    return r;
}

Vector2 CursorToViewport(double cursorX, double cursorY, int windowW, int windowH, int fbW, int fbH,
                         const ViewportRect& viewport) {
    const double sx = windowW > 0 ? static_cast<double>(fbW) / windowW : 1.0;
    const double sy = windowH > 0 ? static_cast<double>(fbH) / windowH : 1.0;
    const double fx = cursorX * sx;
    const double fyUp = fbH - cursorY * sy;  // flip to bottom-left origin
    return {static_cast<float>(fx - viewport.x), static_cast<float>(fyUp - viewport.y)};
}

}  // namespace hb
