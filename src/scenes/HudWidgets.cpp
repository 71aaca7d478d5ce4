/*
 * Assembles interface objects in layers: MakeRect creates an object and copies a Place into its
 * RectTransform, and the panel, backdrop, label, button and switch makers each add one component
 * with theme values on top. Buttons and switches then hang a child label on their own object and
 * keep the pointer to it. PlayGlyph stands apart, writing its triangle straight into the draw
 * list.
 */
#include "scenes/HudWidgets.h"

#include <algorithm>

#include "platform/Scene.h"

namespace hb::scenes::ui {

Place At(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
    // Equal anchors make the size absolute, independent of the parent. The initialiser follows
    // Place's field order, so the pivot goes third although it is the last parameter.
    return {anchor, anchor, pivot, position, size};
}

Place Fill(float inset) {
    // With stretched anchors the size is a difference from the parent's: an inset of 10 gives -20,
    // turning 800 by 1600 into 780 by 1580. A negative inset grows the rectangle.
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * inset, -2 * inset}};
}

GameObject* MakeRect(Scene& scene, const std::string& name, GameObject* parent,
                     const Place& place) {
    GameObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = place.anchorMin;
    rt->anchorMax = place.anchorMax;
    rt->pivot = place.pivot;
    rt->anchoredPosition = place.position;
    rt->sizeDelta = place.size;
    return o;
}

GameObject* MakePanel(Scene& scene, const std::string& name, GameObject* parent,
                      const Place& place) {
    GameObject* o = MakeRect(scene, name, parent, place);
    auto* img = o->AddComponent<Image>();
    img->color = kPanel;  // see-through enough to keep the board in mind
    img->cornerRadius = kPanelRadius;
    img->outlineWidth = 2;
    img->outlineColor = kPanelOutline;
    img->shadowSize = 24;
    return o;
}

GameObject* MakeBackdrop(Scene& scene, GameObject* parent) {
    // Generously larger than the screen, so no sliver at the edges escapes it.
    GameObject* o = MakeRect(scene, "Backdrop", parent, Fill(-40));
    auto* img = o->AddComponent<Image>();
    img->color = kBackdrop;
    img->raycastTarget = true;
    img->coversMargins = true;  // a letterboxed window dims to its edges
    return o;
}

Text* MakeLabel(Scene& scene, const std::string& name, GameObject* parent, const Place& place,
                const std::string& text, float fontSize, Color color, Text::Align align) {
    GameObject* o = MakeRect(scene, name, parent, place);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    return t;
}

Button* MakeButton(Scene& scene, const std::string& name, GameObject* parent, const Place& place,
                   const std::string& text, ButtonStyle style, ClickHandler onClick,
                   ClickHandler clickSound) {
    GameObject* o = MakeRect(scene, name, parent, place);
    auto* b = o->AddComponent<Button>();
    const bool primary = style == ButtonStyle::Primary;
    b->normalColor = primary ? kAccent : kSecondary;
    b->pressedColor = primary ? kAccentPressed : kSecondaryPressed;
    b->disabledColor = kDisabled;
    // Half the height is the largest radius that fits: a height of 100 gives 50, 140 gives the
    // full 70. A stretched Place holds a difference here, so Fill() yields 0 and square corners.
    b->cornerRadius = std::min(kButtonRadius, place.size.y * 0.5f);
    b->shadowSize = 12;
    b->clickSound = std::move(clickSound);
    if (onClick) b->AddListener(std::move(onClick));
    // A button without text gets no label object, and its label pointer and label colours keep
    // their defaults.
    if (text.empty()) return b;
    // The label keeps clear of the rounded ends.
    const float pad = b->cornerRadius * 0.6f;
    b->labelColor = primary ? kTextOnAccent : kText;
    b->disabledLabelColor = {kText.r, kText.g, kText.b, 0.4f};
    // At radius 70 the pad is 42, so the label is 84 narrower than the button and 28 lower in
    // height.
    b->label =
        MakeLabel(scene, name + "Label", o, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * pad, -28}},
                  text, 54, b->labelColor);
    return b;
}

SettingsSwitch* MakeSwitch(Scene& scene, const std::string& name, GameObject* parent,
                           const Place& place, const std::string& tag, const std::string& text,
                           ClickHandler onHandler, ClickHandler offHandler,
                           ClickHandler clickSound) {
    GameObject* o = MakeRect(scene, name, parent, place);
    auto* s = o->AddComponent<SettingsSwitch>();
    s->switchTag = tag;
    s->onColor = kAccent;
    s->onHandler = std::move(onHandler);
    s->offHandler = std::move(offHandler);
    s->clickSound = std::move(clickSound);
    // The label takes the row's left part; the track sits at the right end.
    const float trackRoom = place.size.y * 0.56f * 1.85f + place.size.y * 0.3f;
    // For a row 100 high the track room is 133.6. The left pivot starts the label 24 in, and the
    // extra 24 taken off its width makes it end exactly where that room begins.
    s->label = MakeLabel(scene, name + "Label", o,
                         {{0, 0}, {1, 1}, {0, 0.5f}, {24, 0}, {-trackRoom - 24, -24}}, text, 52,
                         kText, Text::Align::Left);
    return s;
}

void PlayGlyph::Draw(UIDrawContext& ctx, const Rect& r) {
    // Width 0.87 of the height makes it equilateral; it sits a touch right of centre, where
    // the eye puts the middle of a triangle.
    const float h = r.height, w = h * 0.87f;
    const float x0 = r.center().x - w * 0.42f;
    const Vector2 pts[3] = {{x0, r.y}, {x0 + w, r.y + h * 0.5f}, {x0, r.yMax()}};
    DrawList& list = ctx.list;
    const uint32_t solid = color.Packed();
    const uint32_t clear = Color(color.r, color.g, color.b, 0).Packed();
    const uint32_t a = list.AddVertex(pts[0].x, pts[0].y, solid),
                   b = list.AddVertex(pts[1].x, pts[1].y, solid),
                   c = list.AddVertex(pts[2].x, pts[2].y, solid);
    list.AddTriangle(a, b, c);
    // A one-pixel fade outside each edge.
    const Vector2 centre{(pts[0].x + pts[1].x + pts[2].x) / 3,
                         (pts[0].y + pts[1].y + pts[2].y) / 3};
    const uint32_t in[3] = {a, b, c};
    uint32_t out[3];
    for (int i = 0; i < 3; ++i) {
        const Vector2 d = pts[i] - centre;
        // The floor avoids dividing by zero when a rectangle of no height puts all three corners
        // on the centre.
        const float len = std::max(d.Length(), 1e-3f);
        // Moving a corner 2 outward shifts its adjoining edges by 1, since they meet at 60
        // degrees.
        out[i] = list.AddVertex(pts[i].x + d.x / len * 2, pts[i].y + d.y / len * 2, clear);
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        // Each edge's fade is two triangles that reuse the solid corners, so no gap opens against
        // the fill.
        list.AddTriangle(in[i], out[i], out[j]);
        list.AddTriangle(in[i], out[j], in[j]);
    }
}

}  // namespace hb::scenes::ui
