#include "menus/animationController.h"

#include "menus/LevelSelection.h"
#include "menus/MouseDrag.h"

namespace hb {

Ref<animationController> animationController::instance;

namespace {
void SetBool(const Ref<Animator>& a, const char* name, bool v) {
    if (a) a->SetBool(name, v);
}
void SetInt(const Ref<Animator>& a, const char* name, int v) {
    if (a) a->SetInteger(name, v);
}
void SaveSubLevel(int value) {
    if (LevelSelection* ls = LevelSelection::instance.get()) ls->savedsublvl = value;
}
int Up(int v) {
    return v == 3 ? 1 : v + 1;
}
int Down(int v) {
    return v == 1 ? 3 : v - 1;
}
}  // namespace

void animationController::Start() {
    camAnim = camMain ? camMain->gameObject()->GetComponent<Animator>() : nullptr;
    hexAnim = mainHex ? mainHex->GetComponent<Animator>() : nullptr;
    sublvl = 1;
    aditSubLvl = 1;
    instance = this;
}

void animationController::updateSubAnimTrue() {
    SetBool(lvlAnim, "switchStates", true);
}
void animationController::updateSubAnimFalse() {
    SetBool(lvlAnim, "switchStates", false);
}
void animationController::CameraAnimation() {
    SetBool(camAnim, "makeSelection", true);
}

void animationController::ScaleAnimation() {
    MouseDrag* drag = mainHex ? mainHex->GetComponent<MouseDrag>() : nullptr;
    if (!drag) return;
    intNum = drag->intNum;
    SetInt(hexAnim, "ScaleHexNum", intNum);
    drag->canSelect = true;
}

void animationController::SubLevelUp() {
    sublvl = Up(sublvl);
    SetInt(lvlAnim, "lv num", sublvl);
    SetInt(hexAnim, "YHexSubLvl", sublvl);
    SaveSubLevel(sublvl);
}
void animationController::SubLevelDown() {
    sublvl = Down(sublvl);
    SetInt(lvlAnim, "lv num", sublvl);
    SetInt(hexAnim, "YHexSubLvl", sublvl);
    SaveSubLevel(sublvl);
}
void animationController::AditSubLevelUp() {
    aditSubLvl = Up(aditSubLvl);
    SetInt(lvlAnim, "adit lv num", aditSubLvl);
    SetInt(hexAnim, "GHexSubLvl", aditSubLvl);
    SaveSubLevel(aditSubLvl);
}
void animationController::AditSubLevelDown() {
    aditSubLvl = Down(aditSubLvl);
    SetInt(lvlAnim, "adit lv num", aditSubLvl);
    SetInt(hexAnim, "GHexSubLvl", aditSubLvl);
    SaveSubLevel(aditSubLvl);
}

bool animationController::OnAnimationEvent(const std::string& f) {
    if (f == "ScaleAnimation") ScaleAnimation();
    else if (f == "CameraAnimation") CameraAnimation();
    else return false;
    return true;
}

}  // namespace hb
