// Interface widgets on the screen-space canvas: images (rounded panels), text labels,
// buttons and the on/off settings switch. Every widget sits on an object with a
// RectTransform under a Canvas; a hidden object hides its whole subtree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/UIGraphic.h"

namespace hb {

class Engine;

// A filled rectangle with rounded corners (a panel, a button face, a backdrop).
class Image : public UIGraphic {
  public:
    Image() { wantsFrameCalls_ = false; }
    Color color{1, 1, 1, 1};
    float cornerRadius = 0;  // canvas units
    // Takes presses (and so blocks what is behind it) even when it is not a button.
    // Decorations on a control (icons, glows) turn this off.
    bool raycastTarget = true;
    // A thin line just inside the edge; 0: none.
    float outlineWidth = 0;  // canvas units
    Color outlineColor{1, 1, 1, 0.1f};
    // A soft shadow under the shape; 0: none.
    float shadowSize = 0;  // canvas units of blur, also how far it drops
    Color shadowColor{0, 0, 0, 0.35f};
    // A full-screen dim or card: its colour also covers the margins round the picture
    // (the letterbox bands), so it reaches the window's edges.
    bool coversMargins = false;
    void Draw(UIDrawContext& ctx, const Rect& screenRect) override;
};

// A text label, fitted to its rectangle.
class Text : public UIGraphic {
  public:
    Text() { wantsFrameCalls_ = false; }
    std::string text;
    float fontSize = 48;  // canvas units; shrunk when the text would not fit
    Color color{1, 1, 1, 1};
    enum class Align { Left, Center, Right } alignment = Align::Center;
    // Multiplies the colour's alpha; a control dims its own label through this.
    float opacity = 1;
    void SetText(const std::string& t);
    void Draw(UIDrawContext& ctx, const Rect& screenRect) override;
};

using ClickHandler = std::function<void()>;

// A pressable control. Handlers can be added and removed while the game runs.
class Button : public UIGraphic {
  public:
    Button() {
        wantsFrameCalls_ = false;  // clicks come from the interface phase
        isControl_ = true;
    }
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.8f, 0.8f, 0.8f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    float cornerRadius = 24;
    float shadowSize = 10;  // canvas units; 0: a flat button
    Ref<Text> label;        // optional; its colour follows the button's state
    Color labelColor{1, 1, 1, 1};
    Color disabledLabelColor{1, 1, 1, 0.4f};

    // Returns an id for RemoveListener.
    int AddListener(ClickHandler handler);
    void RemoveListener(int id);
    void RemoveAllListeners();
    int listenerCount() const { return static_cast<int>(handlers_.size()); }
    // What a click does: the click sound, then every handler in the order they were added.
    // Nothing happens while the button is not interactable.
    void Click();
    bool pressed() const { return pressed_; }
    void SetInteractable(bool on);
    void Draw(UIDrawContext& ctx, const Rect& screenRect) override;

    // Played on every click (the scene wires the click sound here).
    ClickHandler clickSound;

  private:
    friend class UISystem;
    std::vector<std::pair<int, ClickHandler>> handlers_;
    int nextId_ = 1;
    bool pressed_ = false;
};

// The ready-made on/off settings switch: keeps its state in the preference store under
// its tag followed by "Switch" ("true" / "false").
class SettingsSwitch : public UIGraphic {
  public:
    SettingsSwitch() { isControl_ = true; }
    std::string switchTag;  // e.g. "Music" -> key "MusicSwitch"
    bool isOn = true;
    bool interactable = true;
    ClickHandler onHandler;
    ClickHandler offHandler;
    ClickHandler clickSound;
    Ref<Text> label;  // optional; laid out by the scene, usually left of the track
    Color onColor{1.0f, 0.62f, 0.26f, 1};
    Color offColor{0.36f, 0.38f, 0.45f, 1};
    Color knobColor{0.98f, 0.98f, 1.0f, 1};

    std::string Key() const { return switchTag + "Switch"; }
    // Each time the switch is shown: an absent key gets the present state; a key holding
    // "true" or "false" sets the state (no handlers run); anything else changes nothing.
    void OnEnableSync();
    // What a press does: toggles, runs the matching handler, stores the new state.
    void Flip();
    bool pressed() const { return pressed_; }
    void Draw(UIDrawContext& ctx, const Rect& screenRect) override;
    void Awake() override;
    void Update() override;

    // Where the knob's track sits in the switch's rectangle: the right-hand end.
    static Rect TrackRect(const Rect& screenRect);

  private:
    friend class UISystem;
    bool synced_ = false;
    bool pressed_ = false;
    uint64_t lastShownFrame_ = 0;
    float knob_ = 1;  // 0 off .. 1 on; eases towards the state so a flip slides
};

// Routes presses to controls: front-most first, and a shown panel takes the presses on it.
//
// A press goes to the front-most raycast target under it (an Image with raycastTarget, a
// Button, a SettingsSwitch) and is consumed, so the world never sees it. A target that is
// not a control hands the press to the nearest control among its parents, if any, so
// a decoration on a button still presses the button, while a panel's backdrop just
// swallows it. A control acts on the release, when the release is over the same
// control; a release elsewhere cancels.
class UISystem {
  public:
    // Installs itself as the engine's interface phase. Calling it again is harmless.
    static void Install(Engine& engine);
    static bool IsInstalled(const Engine& engine);
    // Phase 3: the press of this frame, if any, goes to the front-most control under it.
    static void ProcessInput(Engine& engine);
    // The front-most shown raycast target under a screen point (null: none).
    static GameObject* HitTest(Engine& engine, Vector2 screenPoint);
    // The control (Button or SettingsSwitch component) a press on `target` reaches.
    static UIGraphic* ControlFor(GameObject* target);
};

// Shapes the widgets are drawn from, in screen pixels; also useful to custom graphics.
namespace uidraw {
// A rounded rectangle with a soft edge of `feather` pixels (anti-aliasing at ~1).
void FillRoundedRect(DrawList& list, const Rect& r, float radius, Color color,
                     float feather = 1.0f);
// A band `width` pixels wide just inside the rounded outline.
void StrokeRoundedRect(DrawList& list, const Rect& r, float radius, float width, Color color,
                       float feather = 1.0f);
void FillCircle(DrawList& list, Vector2 centre, float radius, Color color, float feather = 1.0f);
}  // namespace uidraw

}  // namespace hb
