#include "menus/KeyControls.h"

#include <cmath>

#include "hud/GUIManager.h"
#include "menus/LevelSelection.h"
#include "menus/MenuSelectionManager.h"
#include "menus/MouseDrag.h"
#include "menus/Rotate.h"
#include "menus/WheelTap.h"

namespace hb {

Button* FindShownButton(const std::string& name) {
    GameObject* o = FindObject(name);  // shown objects only
    auto* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->interactable ? b : nullptr;
}

namespace {
bool Press(const char* name) {
    Button* b = FindShownButton(name);
    if (b) b->Click();
    return b != nullptr;
}
}  // namespace

void MenuKeys::Update() {
    if (exitConfirm && exitConfirm->activeSelf()) {
        if (Input::GetKeyDown(Key::Enter))
            Press("ExitConfirmButton");
        else if (Input::GetKeyDown(Key::Escape))
            Press("ExitCancelButton");
        return;
    }
    if (Input::GetKeyDown(Key::Escape)) {
        if (exitConfirm && Application::canQuit()) exitConfirm->SetActive(true);
        return;
    }
    MouseDrag* drag = mainHex ? mainHex->GetComponent<MouseDrag>() : nullptr;
    const bool canTurn = drag && drag->canSelect && !drag->cooldownActivated;
    const bool right = Input::GetKeyDown(Key::Right), left = Input::GetKeyDown(Key::Left);
    if (canTurn && (right || left)) {
        // Exactly what a swipe does when the finger lifts.
        (right ? drag->turnRight : drag->turnLeft) = true;
        if (auto* anim = mainHex->GetComponent<Animator>()) anim->SetBool("isTurning", true);
    }
    const LevelSelection* ls = LevelSelection::instance.get();
    if (canTurn && ls && (ls->index == 0 || ls->index == 2)) {
        const bool classic = ls->index == 0;
        if (Input::GetKeyDown(Key::Up)) Press(classic ? "SubLevelUp" : "AditSubLevelUp");
        if (Input::GetKeyDown(Key::Down)) Press(classic ? "SubLevelDown" : "AditSubLevelDown");
    }
    if (Input::GetKeyDown(Key::Enter) && !Press("PlayButton")) {
        // Still spinning: stop at the face nearest the top, as a tap on it would.
        auto* msm = MenuSelectionManager::instance.get();
        auto* tap = msm ? msm->gameObject()->GetComponent<WheelTap>() : nullptr;
        if (msm && tap) {
            WheelFace nearest;
            const int face = static_cast<int>(std::lround(msm->zOffset / 60.0f)) % 6;
            nearest.angleToRotate = static_cast<float>(face * 60);
            tap->TapFace(nearest);
        }
    }
}

void GameKeys::Update() {
    if (!Input::GetKeyDown(Key::Escape)) return;
    const GUIManager* gui = GUIManager::instance.get();
    if (!gui) return;
    // The end-of-game and offer panels are answered with their own buttons.
    for (const Ref<GameObject>& modal : {gui->gameOverPanel, gui->adPanel}) {
        if (modal && modal->activeInHierarchy()) return;
    }
    Press("PauseButton");
}

}  // namespace hb
