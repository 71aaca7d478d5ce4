#include "scenes/AdOfferLook.h"

#include <cmath>

#include "ads/AdManager.h"
#include "platform/Scene.h"
#include "scenes/HudWidgets.h"

namespace hb::scenes {

namespace {

constexpr float kTau = 6.2831853f;
constexpr int kBusyDots = 8;
constexpr float kBusyTurnSeconds = 1.0f;  // one turn of the busy mark
constexpr float kGlowSeconds = 1.6f;      // one breath of the ready glow

class ShowAdButtonMarks : public UIGraphic {
  public:
    Ref<Button> button;

    void Update() override {
        // The marks move, so the picture changes every frame while they are shown.
        if (Busy() || Ready()) {
            if (Scene* s = gameObject()->scene()) s->Touch();
        }
    }

    void Draw(UIDrawContext& ctx, const Rect& r) override {
        const float k = ctx.canvasScale;
        const float t = static_cast<float>(engine().time());
        // Marks sit at the left end of the pill, clear of the centred label.
        const Vector2 mark{r.x + r.height * 0.62f, r.y + r.height * 0.5f};
        if (Busy()) {
            // Dots round a ring, the brightest one turning.
            const float ring = 20 * k;
            const float head = std::fmod(t / kBusyTurnSeconds, 1.0f) * kBusyDots;
            for (int i = 0; i < kBusyDots; ++i) {
                const float a = kTau * static_cast<float>(i) / kBusyDots;
                float behind = head - static_cast<float>(i);
                if (behind < 0) behind += kBusyDots;
                const float alpha = 0.2f + 0.7f * (1 - behind / kBusyDots);
                uidraw::FillCircle(ctx.list,
                                   {mark.x + std::sin(a) * ring, mark.y + std::cos(a) * ring},
                                   4.5f * k, {1, 1, 1, alpha});
            }
        } else if (Ready()) {
            const Button& b = *button;
            // A soft ring breathing just outside the face.
            const float breath = 0.5f - 0.5f * std::cos(kTau * std::fmod(t / kGlowSeconds, 1.0f));
            const float grow = (4 + 8 * breath) * k;
            const Rect glow{r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
            Color c = ui::kAccent;
            c.a = 0.55f * (1 - breath) + 0.1f;
            uidraw::StrokeRoundedRect(ctx.list, glow, b.cornerRadius * k + grow, 4 * k, c);
            // A play mark in the label's colour.
            const uint32_t rgba = ui::kTextOnAccent.Packed();
            const float h = 22 * k;
            const uint32_t a = ctx.list.AddVertex(mark.x - h * 0.55f, mark.y + h, rgba);
            const uint32_t bb = ctx.list.AddVertex(mark.x - h * 0.55f, mark.y - h, rgba);
            const uint32_t c2 = ctx.list.AddVertex(mark.x + h * 0.95f, mark.y, rgba);
            ctx.list.AddTriangle(a, bb, c2);
        }
    }

  private:
    bool Ready() const { return button && button->interactable; }
    bool Busy() const {
        const AdManager* ads = AdManager::instance.get();
        return !Ready() && ads && ads->loading();
    }
};

}  // namespace

void DecorateShowAdButton(Scene& scene, Button* button) {
    if (!button) return;
    GameObject* o = ui::MakeRect(scene, "ShowAdMarks", button->gameObject(), ui::Fill());
    o->AddComponent<ShowAdButtonMarks>()->button = button;
}

}  // namespace hb::scenes
