/*
 * Rings whatever holds the keyboard focus, a control taking precedence over a board piece. Update
 * compares the focus and its place with the values kept from its previous call and touches the
 * scene only when one differs. Draw uses none of those kept values: it looks the focus up again,
 * so anything new that moves or changes the ring must also be compared in Update.
 */
#include "scenes/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "scenes/Look.h"

namespace hb::scenes {

namespace {

constexpr float kPi = 3.14159265f;
const Color kRing{1.0f, 0.86f, 0.35f, 1};     // warm and bright on every piece colour
const Color kRingEdge{0.03f, 0.04f, 0.09f, 0.9f};  // a dark line beside it on light pieces

}  // namespace

GameObject* FocusRing::FocusedControl() const {
    // When game keys exist their answer is final, even null; the menu's keys are not asked then.
    if (const GameKeys* k = gameKeys.get()) return k->focus.focused();
    if (const MenuKeys* k = menuKeys.get()) return k->focus.focused();
    return nullptr;
}

void FocusRing::Update() {
    const GameObject* control = FocusedControl();
    Rect rect;
    if (control) {
        if (const auto* rt = control->GetComponent<RectTransform>()) rect = rt->screenRect();
    }
    const BoardCursor* c = cursor.get();
    const GameObject* piece = c ? c->focusedPiece() : nullptr;
    const Vector3 pos = piece ? piece->transform().position() : Vector3{};
    const bool changed = control != lastControl_ || rect.x != lastControlRect_.x ||
                         rect.y != lastControlRect_.y || rect.width != lastControlRect_.width ||
                         piece != lastPiece_ || pos.x != lastPiecePos_.x ||
                         pos.y != lastPiecePos_.y;
    // The kept pointers are only compared, never followed.
    lastControl_ = control;
    lastControlRect_ = rect;
    lastPiece_ = piece;
    lastPiecePos_ = pos;
    if (changed && gameObject()->scene()) gameObject()->scene()->Touch();
}

void FocusRing::Draw(UIDrawContext& ctx, const Rect& /*screenRect*/) {
    DrawList& list = ctx.list;
    if (GameObject* control = FocusedControl()) {
        const auto* rt = control->GetComponent<RectTransform>();
        // A focused control without a rectangle draws nothing, and the piece gets no ring in its
        // place.
        if (!rt) return;
        float radius = 24;
        if (const auto* b = control->GetComponent<Button>()) radius = b->cornerRadius;
        const float k = ctx.canvasScale;
        const float gap = 8 * k, width = 6 * k;
        const Rect r = rt->screenRect();
        // At scale 1 a 300 by 120 button gives a 328 by 148 rectangle, 14 larger on each side, and
        // its corner radius grows by the same 14.
        const Rect outer{r.x - gap - width, r.y - gap - width, r.width + 2 * (gap + width),
                         r.height + 2 * (gap + width)};
        const float outerRadius = (radius + 8 + 6) * k;
        uidraw::StrokeRoundedRect(list, outer, outerRadius, width + 2 * k, kRingEdge);
        uidraw::StrokeRoundedRect(
            list, {outer.x + k, outer.y + k, outer.width - 2 * k, outer.height - 2 * k},
            outerRadius - k, width, kRing);
        return;
    }
    const BoardCursor* c = cursor.get();
    const GameObject* piece = c ? c->focusedPiece() : nullptr;
    const GameManager* gm = game.get();
    if (!piece || !gm || !gm->cam) return;
    const Camera& cam = *gm->cam;
    // The floor keeps a zero UnitsPerPixel from dividing by zero.
    const float ppu = 1.0f / std::max(1e-6f, cam.UnitsPerPixel());
    const Vector3 centre = piece->transform().position();
    const float radius = look::kPieceRadius * gm->gameObject()->transform().lossyScale().x * 1.04f;
    Vector2 corners[6];
    for (int i = 0; i < 6; ++i) {
        // Corners start straight up at 90 degrees and step by 60, so the hexagon stands on a
        // point.
        const float a = (90.0f + 60.0f * static_cast<float>(i)) * kPi / 180.0f;
        const Vector3 s = cam.WorldToScreenPoint(
            {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z});
        corners[i] = {s.x, s.y};
    }
    const float half = 0.05f * ppu;
    // The dark pass goes first and wider, so its rim stays visible beside the bright one: at 100
    // pixels per unit, 7.5 against 5.
    for (const auto& [h, color] : {std::pair{half + std::max(1.5f, 0.025f * ppu), kRingEdge},
                                   std::pair{half, kRing}}) {
        for (int i = 0; i < 6; ++i) {
            list.AddBand(corners[i], corners[(i + 1) % 6], h, color.Packed());
            // Discs round off the joints where two bands meet at an angle.
            uidraw::FillCircle(list, corners[i], h, color, 0.8f);
        }
    }
}

}  // namespace hb::scenes
