// Desktop keys, through the same operations as the on-screen controls.
//   Menu: Right / Left turn to the next / previous face (as a swipe to the left / right),
//   Up / Down change the colour count on the classic and additive faces, Enter stops the
//   spinning wheel at the face nearest the top or presses Play, Escape asks whether to
//   leave (Enter or Escape again answers).
//   Game: Escape pauses and resumes through the pause control.
//   Ctrl+Q quits from anywhere (GameClient).
#pragma once

#include "platform/Services.h"
#include "platform/UI.h"

namespace hb {

class MenuKeys : public Component {
  public:
    Ref<GameObject> mainHex;
    Ref<GameObject> exitConfirm;  // the "leave the game?" card, hidden until Escape
    void Update() override;
};

class GameKeys : public Component {
  public:
    void Update() override;
};

// A shown, interactable button of the active scene by object name; null when there is none.
Button* FindShownButton(const std::string& name);

}  // namespace hb
