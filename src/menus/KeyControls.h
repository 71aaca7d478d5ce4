// Keys (and a gamepad, which arrives as keys), through the same operations as the on-screen
// controls.
//   Menu: Right / Left turn to the next / previous face (as a swipe to the left / right);
//   while the wheel still spins, the first of them stops it on the next face that way.
//   Up / Down change the colour count on the classic and additive faces, Enter stops the
//   spinning wheel at the face nearest the top or presses Play, Escape asks whether to
//   leave (Enter or Escape again answers; Tab and the arrows move between its buttons).
//   Game: the board cursor takes the arrows and Enter while the board takes taps (see
//   pieces/BoardCursor.h). On a modal panel, Tab or the arrows move a focus ring between
//   its shown buttons and Enter or Space presses the focused one; Escape resumes from the
//   pause panel and goes to the menu from the offer and the game over. Escape (or the
//   gamepad's Start) pauses during play.
//   Ctrl+Q quits from anywhere (GameClient).
#pragma once

#include <vector>

#include "platform/Services.h"
#include "platform/UI.h"

namespace hb {

// The keyboard focus over the controls of one modal panel.
class PanelFocus {
  public:
    // Uses this frame's keys on the shown `panel`: Tab, Right and Down go to the next
    // control, Left and Up to the one before (round the ends), Enter and Space press the
    // focused one. The first key only shows the focus, on the panel's first control.
    void Handle(GameObject* panel);
    // The focused control while its panel and itself are shown (null otherwise).
    GameObject* focused() const;
    void Clear();

    // The controls of a panel that a press could reach, in reading order (rows from the
    // top, each from the left): shown, interactable buttons and switches.
    static std::vector<GameObject*> Controls(GameObject* panel);

  private:
    Ref<GameObject> panel_;
    Ref<GameObject> control_;
};

class MenuKeys : public Component {
  public:
    Ref<GameObject> mainHex;
    Ref<GameObject> exitConfirm;  // the "leave the game?" card, hidden until Escape
    PanelFocus focus;
    void Update() override;
};

class BoardCursor;

class GameKeys : public Component {
  public:
    Ref<BoardCursor> cursor;
    PanelFocus focus;
    void Update() override;
    // The modal panel in front (the test ad card, the offer, the game over, the pause
    // panel), or null while play goes on.
    GameObject* ModalPanel() const;
};

// Shown, interactable controls of the scene (under `root` when given), in reading order.
std::vector<GameObject*> ControlsIn(Scene* scene, GameObject* root);
// The controls a press could reach now, as a screen reader lists them: those of the modal
// panel in front, or else every shown, interactable control of the scene.
std::vector<GameObject*> ReachableControls(Scene* scene);

// Presses a control as a click on it would: a button's click, a switch's flip.
void PressControl(GameObject* control);
// The words a screen reader says for a control: its label (with "on" or "off" for a
// switch), or for an unlabelled one what it does.
std::string SpokenLabel(const GameObject& control);

// A shown, interactable button of the active scene by object name; null when there is none.
Button* FindShownButton(const std::string& name);

}  // namespace hb
