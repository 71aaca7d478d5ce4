#include "platform/UI.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/text/Font.h"

namespace hb {

// --- shapes --------------------------------------------------------------------------------

namespace uidraw {

namespace {

constexpr float kPi = 3.14159265f;

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// Arc points per rounded corner: enough that a knob-sized circle looks round, few
// enough that a panel costs a handful of vertices.
int CornerSegments(float radius) {
    return std::clamp(static_cast<int>(std::ceil(radius / 2.5f)), 2, 16);
}

// The rounded outline of `r` pushed out by `d` pixels (in when negative), as a closed
// loop, counter-clockwise from the top-right corner. Pushing in past the corner radius
// shrinks the straight edges too, so every loop stays parallel to the outline.
void Loop(const Rect& r, float radius, int segments, float d, std::vector<Vector2>& out) {
    out.clear();
    const float halfMin = std::min(r.width, r.height) * 0.5f;
    const float rad = std::clamp(radius, 0.0f, halfMin);
    float rr = rad + d;
    float e = 0;
    if (rr < 0) {
        e = std::min(-rr, halfMin - rad);
        rr = 0;
    }
    struct Corner {
        float cx, cy, sx, sy, a0;
    };
    const Corner corners[4] = {
        {r.xMax() - rad, r.yMax() - rad, 1, 1, 0.0f},
        {r.x + rad, r.yMax() - rad, -1, 1, 0.5f * kPi},
        {r.x + rad, r.y + rad, -1, -1, kPi},
        {r.xMax() - rad, r.y + rad, 1, -1, 1.5f * kPi},
    };
    for (const Corner& c : corners) {
        const float cx = c.cx - c.sx * e, cy = c.cy - c.sy * e;
        for (int i = 0; i <= segments; ++i) {
            const float a = c.a0 + 0.5f * kPi * static_cast<float>(i) / segments;
            out.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
        }
    }
}

uint32_t Emit(DrawList& list, const std::vector<Vector2>& loop, uint32_t rgba) {
    const uint32_t first = list.VertexCount();
    for (const Vector2& p : loop)
        list.AddVertex(p.x, p.y, rgba);
    return first;
}

void Strip(DrawList& list, uint32_t a, uint32_t b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        list.AddTriangle(a + i, b + i, b + j);
        list.AddTriangle(a + i, b + j, a + j);
    }
}

}  // namespace

void FillRoundedRect(DrawList& list, const Rect& r, float radius, Color color, float feather) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    const int segs = CornerSegments(radius + feather);
    feather = std::max(feather, 0.01f);
    std::vector<Vector2> loop;
    Loop(r, radius, segs, -feather * 0.5f, loop);
    const uint32_t n = static_cast<uint32_t>(loop.size());
    const Vector2 c = r.center();
    const uint32_t centre = list.AddVertex(c.x, c.y, color.Packed());
    const uint32_t inner = Emit(list, loop, color.Packed());
    for (uint32_t i = 0; i < n; ++i)
        list.AddTriangle(centre, inner + i, inner + (i + 1) % n);
    Loop(r, radius, segs, feather * 0.5f, loop);
    const uint32_t outer = Emit(list, loop, WithAlpha(color, 0).Packed());
    Strip(list, inner, outer, n);
}

void StrokeRoundedRect(DrawList& list, const Rect& r, float radius, float width, Color color,
                       float feather) {
    if (r.width <= 0 || r.height <= 0 || width <= 0 || color.a <= 0) return;
    const int segs = CornerSegments(radius + feather);
    feather = std::max(feather, 0.01f);
    // Loops from outside in, with the alpha each one carries. A line thinner than the
    // feather fades instead of vanishing.
    std::vector<std::pair<float, float>> levels;
    if (width > feather) {
        levels = {{feather * 0.5f, 0},
                  {-feather * 0.5f, color.a},
                  {-width + feather * 0.5f, color.a},
                  {-width - feather * 0.5f, 0}};
    } else {
        levels = {{feather * 0.5f, 0},
                  {-width * 0.5f, color.a * width / feather},
                  {-width - feather * 0.5f, 0}};
    }
    std::vector<Vector2> loop;
    uint32_t prev = 0, n = 0;
    for (size_t k = 0; k < levels.size(); ++k) {
        Loop(r, radius, segs, levels[k].first, loop);
        n = static_cast<uint32_t>(loop.size());
        const uint32_t here = Emit(list, loop, WithAlpha(color, levels[k].second).Packed());
        if (k > 0) Strip(list, prev, here, n);
        prev = here;
    }
}

void FillCircle(DrawList& list, Vector2 centre, float radius, Color color, float feather) {
    FillRoundedRect(list, {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, radius,
                    color, feather);
}

}  // namespace uidraw

namespace {

void TouchScene(const Component& c) {
    if (c.gameObject() && c.gameObject()->scene()) c.gameObject()->scene()->Touch();
}

// A soft drop shadow under a rounded shape: drawn wide and blurred, a little lower.
void DropShadow(DrawList& list, const Rect& r, float radius, float size, Color color) {
    if (size <= 0 || color.a <= 0) return;
    const Rect s{r.x, r.y - size * 0.5f, r.width, r.height};
    uidraw::FillRoundedRect(list, s, radius + size * 0.5f, color, size * 1.5f);
}

}  // namespace

// --- Image ----------------------------------------------------------------------------------

void Image::Draw(UIDrawContext& ctx, const Rect& screenRect) {
    const float k = ctx.canvasScale;
    const float radius = cornerRadius * k;
    DropShadow(ctx.list, screenRect, radius, shadowSize * k, shadowColor);
    uidraw::FillRoundedRect(ctx.list, screenRect, radius, color);
    if (coversMargins) ctx.list.VeilMargins(color);
    if (outlineWidth > 0) {
        uidraw::StrokeRoundedRect(ctx.list, screenRect, radius, outlineWidth * k, outlineColor);
    }
}

// --- Text -----------------------------------------------------------------------------------

void Text::SetText(const std::string& t) {
    if (text == t) return;
    text = t;
    TouchScene(*this);
}

void Text::Draw(UIDrawContext& ctx, const Rect& screenRect) {
    if (!ctx.font || text.empty()) return;
    Color c = color;
    c.a *= std::clamp(opacity, 0.0f, 1.0f);
    if (c.a <= 0) return;
    const TextAlign align = alignment == Align::Left    ? TextAlign::Left
                            : alignment == Align::Right ? TextAlign::Right
                                                        : TextAlign::Center;
    // The box fits the whole block at the largest size up to the asked one, so a long
    // line shrinks on a narrow screen instead of spilling out of its panel.
    ctx.font->AppendTextInBox(ctx.list, text, screenRect.x, screenRect.y, screenRect.xMax(),
                              screenRect.yMax(), fontSize * ctx.canvasScale, c, align);
}

// --- Button ---------------------------------------------------------------------------------

int Button::AddListener(ClickHandler handler) {
    const int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void Button::RemoveAllListeners() {
    handlers_.clear();
}

void Button::Click() {
    if (!interactable) return;
    // The sound first: a handler may leave the scene.
    if (clickSound) clickSound();
    // A handler may add or remove listeners; this click runs the ones present now.
    const auto handlers = handlers_;
    for (const auto& [id, fn] : handlers) {
        if (fn) fn();
    }
}

void Button::SetInteractable(bool on) {
    if (interactable == on) return;
    interactable = on;
    if (!on) pressed_ = false;
    TouchScene(*this);
}

void Button::Draw(UIDrawContext& ctx, const Rect& screenRect) {
    const float k = ctx.canvasScale;
    const float radius = cornerRadius * k;
    Color face = !interactable ? disabledColor : (pressed_ ? pressedColor : normalColor);
    Rect r = screenRect;
    if (interactable && !pressed_) {
        DropShadow(ctx.list, r, radius, shadowSize * k, {0, 0, 0, 0.3f * face.a});
    } else if (pressed_) {
        // Pressed in: it sits a little lower and loses its shadow.
        r.y -= 2 * k;
    }
    uidraw::FillRoundedRect(ctx.list, r, radius, face);
    if (interactable && face.a > 0) {
        // A faint highlight on the upper edge gives the face some body.
        uidraw::StrokeRoundedRect(ctx.list, r, radius, 2 * k, {1, 1, 1, 0.10f});
    }
    // The label is drawn next (it is a child); it follows the button's state.
    if (label) label->color = interactable ? labelColor : disabledLabelColor;
}

// --- SettingsSwitch ---------------------------------------------------------------------------

void SettingsSwitch::OnEnableSync() {
    PrefStore& store = engine().prefs();
    const std::string key = Key();
    if (!store.HasKey(key)) {
        store.SetString(key, isOn ? "true" : "false");
    } else {
        const std::string v = store.GetString(key, "");
        if (v == "true") isOn = true;
        if (v == "false") isOn = false;
    }
    synced_ = true;
    knob_ = isOn ? 1.0f : 0.0f;  // shown already in place, not sliding in
    TouchScene(*this);
}

void SettingsSwitch::Flip() {
    if (!interactable) return;
    if (clickSound) clickSound();
    isOn = !isOn;
    if (isOn && onHandler) onHandler();
    if (!isOn && offHandler) offHandler();
    engine().prefs().SetString(Key(), isOn ? "true" : "false");
    TouchScene(*this);
}

void SettingsSwitch::Awake() {
    OnEnableSync();
    lastShownFrame_ = engine().frameCount();
}

void SettingsSwitch::Update() {
    const uint64_t frame = engine().frameCount();
    // Update runs on every frame the switch is shown, so a gap means it was hidden in
    // between: shown again, it reads its key again.
    if (frame > lastShownFrame_ + 1) OnEnableSync();
    lastShownFrame_ = frame;

    const float target = isOn ? 1.0f : 0.0f;
    if (knob_ != target) {
        const float step = std::max(engine().deltaTime(), 1.0f / 240.0f) * 8.0f;
        knob_ = knob_ < target ? std::min(target, knob_ + step) : std::max(target, knob_ - step);
        TouchScene(*this);
    }
}

Rect SettingsSwitch::TrackRect(const Rect& r) {
    const float h = std::min(r.height * 0.56f, r.width * 0.5f);
    const float w = std::min(h * 1.85f, r.width);
    const float pad = (r.height - h) * 0.5f;
    return {r.xMax() - w - std::min(pad, r.width - w), r.y + pad, w, h};
}

void SettingsSwitch::Draw(UIDrawContext& ctx, const Rect& screenRect) {
    const Rect track = TrackRect(screenRect);
    const float h = track.height;
    // Smoothstep makes the slide start and stop softly.
    const float t = knob_ * knob_ * (3 - 2 * knob_);
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    Color trackColor{mix(offColor.r, onColor.r), mix(offColor.g, onColor.g),
                     mix(offColor.b, onColor.b), mix(offColor.a, onColor.a)};
    const float dim = interactable ? 1.0f : 0.45f;
    trackColor.a *= dim;
    if (pressed_) trackColor = trackColor * Color{0.85f, 0.85f, 0.85f, 1};
    uidraw::FillRoundedRect(ctx.list, track, h * 0.5f, trackColor);
    uidraw::StrokeRoundedRect(ctx.list, track, h * 0.5f, std::max(1.0f, h * 0.04f),
                              {0, 0, 0, 0.18f * dim});

    const float inset = h * 0.1f;
    const float kr = h * 0.5f - inset;
    const float x0 = track.x + inset + kr, x1 = track.xMax() - inset - kr;
    const Vector2 centre{x0 + (x1 - x0) * t, track.y + h * 0.5f};
    uidraw::FillCircle(ctx.list, {centre.x, centre.y - h * 0.05f}, kr + h * 0.04f,
                       {0, 0, 0, 0.25f * dim}, h * 0.12f);
    Color knob = knobColor;
    knob.a *= dim;
    uidraw::FillCircle(ctx.list, centre, kr, knob);
    if (label) label->opacity = dim;
}

// --- UISystem ---------------------------------------------------------------------------------

void UISystem::Install(Engine& engine) {
    engine.uiPhase = &UISystem::ProcessInput;
}

bool UISystem::IsInstalled(const Engine& engine) {
    using Fn = void (*)(Engine&);
    const Fn* fn = engine.uiPhase.target<Fn>();
    return fn && *fn == &UISystem::ProcessInput;
}

namespace {

bool IsRaycastTarget(const GameObject* o) {
    for (const auto& c : o->components()) {
        if (!c->enabled) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get())) {
            if (img->raycastTarget) return true;
        } else if (dynamic_cast<const Button*>(c.get()) ||
                   dynamic_cast<const SettingsSwitch*>(c.get())) {
            return true;
        }
    }
    return false;
}

// Front-most first: the reverse of the drawing order (an object, then its children in
// order), so later children before earlier ones and children before their parent.
GameObject* HitNode(GameObject* o, Vector2 p) {
    if (!o->activeSelf() || o->destroyRequested()) return nullptr;
    for (int i = o->transform().childCount() - 1; i >= 0; --i) {
        if (GameObject* hit = HitNode(o->transform().GetChild(i)->gameObject(), p)) return hit;
    }
    auto* rt = o->GetComponent<RectTransform>();
    // The rectangle first: it rules out nearly every node without looking at its parts.
    if (rt && rt->screenRect().Contains(p) && IsRaycastTarget(o)) return o;
    return nullptr;
}

// Every button and switch of the scene. Both uses below are indifferent to the order.
template <class F>
void ForEachControl(Scene& scene, F&& fn) {
    for (Component* c : scene.controls()) {
        if (auto* b = dynamic_cast<Button*>(c)) fn(b);
        if (auto* s = dynamic_cast<SettingsSwitch*>(c)) fn(s);
    }
}

}  // namespace

GameObject* UISystem::HitTest(Engine& engine, Vector2 screenPoint) {
    Scene* scene = engine.activeScene();
    if (!scene) return nullptr;
    // Canvases draw in creation order, so the last one is in front.
    const auto& objects = scene->objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        GameObject* o = it->get();
        if (o->transform().parent() || !o->activeSelf() || !o->GetComponent<Canvas>()) continue;
        if (GameObject* hit = HitNode(o, screenPoint)) return hit;
    }
    return nullptr;
}

UIGraphic* UISystem::ControlFor(GameObject* target) {
    for (GameObject* o = target; o;
         o = o->transform().parent() ? o->transform().parent()->gameObject() : nullptr) {
        if (auto* b = o->GetComponent<Button>(); b && b->enabled) return b;
        if (auto* s = o->GetComponent<SettingsSwitch>(); s && s->enabled) return s;
    }
    return nullptr;
}

void UISystem::ProcessInput(Engine& engine) {
    Scene* scene = engine.activeScene();
    if (!scene) return;
    InputState& input = engine.input();

    if (input.pointerDownRaw()) {
        // A press that never saw its release (a cancelled touch) is forgotten.
        ForEachControl(*scene, [](auto* c) { c->pressed_ = false; });
        GameObject* hit = HitTest(engine, input.pointerPosition());
        if (!hit) return;
        input.ConsumePointer();
        UIGraphic* control = ControlFor(hit);
        if (auto* b = dynamic_cast<Button*>(control); b && b->interactable) {
            b->pressed_ = true;
            TouchScene(*b);
        } else if (auto* s = dynamic_cast<SettingsSwitch*>(control); s && s->interactable) {
            s->pressed_ = true;
            TouchScene(*s);
        }
        return;
    }

    if (input.pointerUp()) {
        GameObject* hit = HitTest(engine, input.pointerPosition());
        UIGraphic* over = hit ? ControlFor(hit) : nullptr;
        // Release every pressed control first: a click may show, hide or create controls.
        UIGraphic* clicked = nullptr;
        ForEachControl(*scene, [&](auto* c) {
            if (!c->pressed_) return;
            c->pressed_ = false;
            TouchScene(*c);
            if (c == over && c->isActiveAndEnabled()) clicked = c;
        });
        if (!clicked) return;
        if (auto* b = dynamic_cast<Button*>(clicked)) {
            b->Click();
        } else if (auto* s = dynamic_cast<SettingsSwitch*>(clicked)) {
            s->Flip();
        }
    }
}

}  // namespace hb
