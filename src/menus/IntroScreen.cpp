#include "menus/IntroScreen.h"

namespace hb {

void IntroScreen::Update() {
    // A trigger that is gone altogether counts as hidden too: the intro never sticks.
    if (!trigger || !trigger->activeSelf()) startNextScene();
}

void IntroScreen::startNextScene() {
    SceneManager::LoadScene("TitleScreen");
}

}  // namespace hb
