#include "scenes/WorldLabel.h"

#include "platform/Engine.h"

namespace hb::scenes {

void WorldLabel::Place() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    auto* canvas = rt ? gameObject()->transform().parent() : nullptr;
    if (!rt || !canvas || !follow || !cam) return;
    const Vector3 screen = cam->WorldToScreenPoint(follow->transform().position() + offset);
    // Anchored at the canvas' bottom-left: canvas units from there.
    const float perPixel = 900.0f / static_cast<float>(engine().screenWidth());
    const Vector2 at{screen.x * perPixel, screen.y * perPixel};
    if (rt->anchoredPosition == at) return;
    rt->anchoredPosition = at;
    gameObject()->scene()->Touch();
}

}  // namespace hb::scenes
