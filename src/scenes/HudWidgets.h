// Building blocks for the interface of the scenes: rectangles, panels, labels, buttons
// and switches in the game's calm dark theme, laid out in canvas units.
#pragma once

#include <string>

#include "platform/UI.h"

namespace hb::scenes::ui {

// The theme.
inline constexpr Color kPanel{0.105f, 0.118f, 0.168f, 0.88f};
inline constexpr Color kCard{0.115f, 0.128f, 0.182f, 0.97f};  // modal cards: nothing shows through
inline constexpr Color kPanelOutline{1, 1, 1, 0.07f};
inline constexpr Color kBackdrop{0.015f, 0.02f, 0.045f, 0.66f};
inline constexpr Color kAccent{1.0f, 0.604f, 0.259f, 1};  // warm amber
inline constexpr Color kAccentPressed{0.85f, 0.48f, 0.18f, 1};
inline constexpr Color kSecondary{0.235f, 0.255f, 0.33f, 1};
inline constexpr Color kSecondaryPressed{0.17f, 0.185f, 0.245f, 1};
inline constexpr Color kDisabled{0.26f, 0.275f, 0.33f, 0.75f};
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kTextOnAccent{0.13f, 0.08f, 0.04f, 1};
inline constexpr Color kCaption{0.70f, 0.74f, 0.84f, 1};
inline constexpr Color kHighlight{1.0f, 0.78f, 0.45f, 1};  // numbers worth a glance

inline constexpr float kPanelRadius = 36;
inline constexpr float kButtonHeight = 140;  // well above a 48 dp touch target
inline constexpr float kButtonRadius = 70;   // pill-shaped

struct Place {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{};
    Vector2 size{100, 100};
};
// Anchored at one point of the parent (a fraction of its rectangle).
Place At(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
// Stretched over the whole parent, less `inset` on every side.
Place Fill(float inset = 0);

GameObject* MakeRect(Scene& scene, const std::string& name, GameObject* parent, const Place& place);
// A rounded dark panel with a soft shadow.
GameObject* MakePanel(Scene& scene, const std::string& name, GameObject* parent,
                      const Place& place);
// A full-screen translucent backdrop that swallows every press behind it.
GameObject* MakeBackdrop(Scene& scene, GameObject* parent);
Text* MakeLabel(Scene& scene, const std::string& name, GameObject* parent, const Place& place,
                const std::string& text, float fontSize, Color color = kText,
                Text::Align align = Text::Align::Center);

enum class ButtonStyle { Primary, Secondary };
Button* MakeButton(Scene& scene, const std::string& name, GameObject* parent, const Place& place,
                   const std::string& text, ButtonStyle style, ClickHandler onClick,
                   ClickHandler clickSound);

// A settings row: the label on the left, the toggle on the right; the whole row is the
// touch target.
SettingsSwitch* MakeSwitch(Scene& scene, const std::string& name, GameObject* parent,
                           const Place& place, const std::string& tag, const std::string& text,
                           ClickHandler onHandler, ClickHandler offHandler,
                           ClickHandler clickSound);

// A play symbol: a triangle pointing right, as tall as its rectangle, with a soft edge.
class PlayGlyph : public UIGraphic {
  public:
    PlayGlyph() { wantsFrameCalls_ = false; }
    Color color = kText;
    void Draw(UIDrawContext& ctx, const Rect& screenRect) override;
};

}  // namespace hb::scenes::ui
