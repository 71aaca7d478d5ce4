/*
 * Passes menu events on as animator parameters and keeps two sub-level counters. Start finds the
 * camera and hexagon animators and publishes the instance through which the wheel's stop reaches
 * this object. Sub-level steps all go through StepSubLevel, so display, hexagon and carousel get
 * the same number.
 */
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
// Both counters write this one value, so the latest step wins: sublvl to 2, then aditSubLvl to 3,
// leaves 3.
void SaveSubLevel(int value) {
    if (LevelSelection* ls = LevelSelection::instance.get()) ls->savedsublvl = value;
}
// Cycles 1, 2, 3, 1; Down runs the other way, from 1 to 3. Both expect a value from 1 to 3.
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
    // Only the counters restart; the carousel's savedsublvl is untouched until the first step.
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
    // Opens the wheel to swipes, after the face number has been copied from MouseDrag.
    drag->canSelect = true;
}

void animationController::StepSubLevel(int& counter, int next, const char* displayParam,
                                       const char* hexParam) {
    // next was computed by the caller from the old value, so overwriting the counter here is fine.
    counter = next;
    SetInt(lvlAnim, displayParam, counter);
    SetInt(hexAnim, hexParam, counter);
    SaveSubLevel(counter);
}
void animationController::SubLevelUp() {
    StepSubLevel(sublvl, Up(sublvl), "lv num", "YHexSubLvl");
}
void animationController::SubLevelDown() {
    StepSubLevel(sublvl, Down(sublvl), "lv num", "YHexSubLvl");
}
void animationController::AditSubLevelUp() {
    StepSubLevel(aditSubLvl, Up(aditSubLvl), "adit lv num", "GHexSubLvl");
}
void animationController::AditSubLevelDown() {
    StepSubLevel(aditSubLvl, Down(aditSubLvl), "adit lv num", "GHexSubLvl");
}

bool animationController::OnAnimationEvent(const std::string& f) {
    if (f == "ScaleAnimation")
        ScaleAnimation();
    else if (f == "CameraAnimation")
        CameraAnimation();
    else
        return false;
    return true;
}

}  // namespace hb
