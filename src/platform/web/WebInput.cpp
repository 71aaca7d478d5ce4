// The arithmetic of the page: the safe 9:16 viewport, canvas to viewport coordinates and the
// finger latch. No browser calls here, so the wasm unit tests run it under node.
#include <algorithm>
#include <cmath>

#include "platform/web/WebPage.h"

namespace hb {

ViewportRect SafeViewport(int fbW, int fbH, double pixelRatio, const SafeInsets& insets) {
    const auto px = [&](double css) {
        return std::isfinite(css) && css > 0 ? static_cast<int>(std::lround(css * pixelRatio)) : 0;
    };
    const int left = px(insets.left), right = px(insets.right);
    const int top = px(insets.top), bottom = px(insets.bottom);
    const int w = fbW - left - right, h = fbH - top - bottom;
    // Insets that leave nothing (a broken page style) are ignored rather than hiding the game.
    if (w <= 0 || h <= 0) return FitViewport(fbW, fbH);
    ViewportRect r = FitViewport(w, h);
    r.x += left;
    r.y += bottom;  // GL counts from the bottom edge
    return r;
}

Vector2 CanvasToViewport(double cssX, double cssY, double pixelRatio, int fbH,
                         const ViewportRect& viewport) {
    const double fx = cssX * pixelRatio;
    const double fyUp = fbH - cssY * pixelRatio;
    return {static_cast<float>(fx - viewport.x), static_cast<float>(fyUp - viewport.y)};
}

void TouchLatch::Down(long id, double x, double y) {
    for (Finger& f : fingers_) {
        if (f.id == id && !f.lifted) {
            f.x = x;
            f.y = y;
            return;
        }
    }
    // New, or the browser reused the id of a finger lifted since the last sample: that one
    // has not been seen yet, so this one waits behind it.
    fingers_.push_back({id, x, y, false});
}

void TouchLatch::Move(long id, double x, double y) {
    for (Finger& f : fingers_) {
        if (f.id == id && !f.lifted) {
            f.x = x;
            f.y = y;
        }
    }
}

void TouchLatch::Up(long id, double x, double y) {
    for (Finger& f : fingers_) {
        if (f.id == id && !f.lifted) {
            f.x = x;
            f.y = y;
            f.lifted = true;
            return;
        }
    }
}

std::vector<RawTouch> TouchLatch::Sample(double pixelRatio, int fbH, const ViewportRect& viewport) {
    std::vector<RawTouch> out;
    std::vector<long> seen;
    std::vector<Finger> kept;
    for (const Finger& f : fingers_) {
        // One entry per id in a sample: a reused id waits behind its lifted predecessor.
        if (std::find(seen.begin(), seen.end(), f.id) != seen.end()) {
            kept.push_back(f);
            continue;
        }
        seen.push_back(f.id);
        const Vector2 p = CanvasToViewport(f.x, f.y, pixelRatio, fbH, viewport);
        out.push_back({f.id, p.x, p.y});
        if (!f.lifted) kept.push_back(f);  // a lifted finger has now been seen once
    }
    fingers_ = std::move(kept);
    return out;
}

}  // namespace hb
