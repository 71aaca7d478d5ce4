/*
 * Each call to Place recomputes the label from the followed object and the camera, and each call
 * to Level turns its object back to zero world rotation. Both compare before they write and call
 * Touch on the scene only after a real change, so an unchanged frame marks nothing.
 */
#include "scenes/WorldLabel.h"

#include "platform/Engine.h"

namespace hb::scenes {

void WorldLabel::Place() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    auto* canvas = rt ? gameObject()->transform().parent() : nullptr;
    if (!rt || !canvas || !follow || !cam) return;
    const Vector3 world = follow->transform().position() + offset;
    const Vector3 screen = cam->WorldToScreenPoint(world);
    // Anchored at the canvas' bottom-left: canvas units from there.
    const float perPixel = 900.0f / static_cast<float>(engine().screenWidth());
    const Vector2 at{screen.x * perPixel, screen.y * perPixel};
    bool moved = false;
    if (rt->anchoredPosition != at) {
        rt->anchoredPosition = at;
        moved = true;
    }
    if (worldSize != Vector2{}) {
        // Canvas units per world unit, from the camera as it stands now.
        const Vector3 across = cam->WorldToScreenPoint(world + Vector3{1, 0, 0});
        // Subtracting two projected points leaves the scale alone. With 0.5 canvas units per
        // pixel, points at x 200 and 250 give 25, so a 4 by 2 worldSize becomes 100 by 50.
        const float perWorld = (across.x - screen.x) * perPixel;
        const Vector2 size = worldSize * perWorld;
        if (rt->sizeDelta != size) {
            rt->sizeDelta = size;
            moved = true;
        }
    }
    if (moved) gameObject()->scene()->Touch();
}

void Upright::Level() {
    if (transform().eulerAngles() == Vector3{}) return;
    transform().SetEulerAngles({});
    gameObject()->scene()->Touch();
}

}  // namespace hb::scenes
