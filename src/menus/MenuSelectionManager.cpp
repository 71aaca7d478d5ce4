#include "menus/MenuSelectionManager.h"

#include <cmath>

#include "menus/LevelSelection.h"
#include "menus/MouseDrag.h"
#include "menus/Rotate.h"
#include "menus/animationController.h"

namespace hb {

Ref<MenuSelectionManager> MenuSelectionManager::instance;

namespace {
Rotate* RotateOf(const Ref<GameObject>& o) {
    return o ? o->GetComponent<Rotate>() : nullptr;
}

struct StopWindow {
    float low, high;  // open interval; window 0 wraps through 0
    float target;
    int face;
    int index;
    int subAnim;  // 1: updateSubAnimTrue, -1: updateSubAnimFalse, 0: none
};
constexpr StopWindow kWindows[6] = {
    {359, 1, 0, 1, 0, 1},     {59, 61, 60, 2, 1, 0},    {119, 121, 120, 3, 2, -1},
    {179, 181, 180, 4, 3, 0}, {239, 241, 240, 5, 4, 0}, {299, 301, 300, 6, 5, 0},
};
// Whether one frame's step of the turn to the top, from `from` to `to` (degrees), went over
// `target` without landing inside the window round it. Only a step the turn itself could
// have made counts: in its direction (clockwise: z falls) and no longer than a frame's.
bool PassedOver(float from, float to, float target, bool clockwise, float longestStep) {
    if (from < 0) return false;
    auto signedArc = [](float a, float b) {  // from a to b, in (-180, 180]
        float d = std::fmod(b - a, 360.0f);
        if (d > 180) d -= 360;
        if (d <= -180) d += 360;
        return d;
    };
    const float step = signedArc(from, to), toTarget = signedArc(from, target);
    if (step == 0 || (step < 0) != clockwise || std::fabs(step) > longestStep) return false;
    return (step > 0) == (toTarget > 0) && std::fabs(toTarget) <= std::fabs(step);
}
}  // namespace

void MenuSelectionManager::Awake() {
    anim = panel ? panel->GetComponent<Animator>() : nullptr;
    instance = this;
}

void MenuSelectionManager::Update() {
    previousZ = mainHex ? zOffset : -1;
    if (mainHex) zOffset = NormalizeAngle(mainHex->transform().localEulerAngles().z);
    if (checkStopAngle) StopAtTop();
}

void MenuSelectionManager::PlayEffect() {
    if (onClickPlay) onClickPlay->Play();
    StopRotation();
    if (LevelSelection* ls = LevelSelection::instance.get()) {
        if (ls->audioSource1) ls->audioSource1->PlayOneShot(ls->clickSFX);
        if (ls->audioSource2) ls->audioSource2->PlayOneShot(ls->chimeSFX);
    }
    if (anim) anim->SetBool("isClicked", true);
    // The direction is chosen now, but the turn begins only when Rotate sets isClicked a second
    // later; the spin-down moves the wheel about 3 degrees in between.
    RotateToTop();
}

void MenuSelectionManager::StopRotation() {
    for (const Ref<GameObject>& o : {panel, mainHex}) {
        if (Rotate* r = RotateOf(o)) r->isRotating = false;
    }
}

void MenuSelectionManager::RotateToTop() {
    RotationAngle();
    for (const Ref<GameObject>& o : {panel, mainHex}) {
        // Odd cases turn with falling angles, even ones with rising angles. Target 60 from z 200
        // is case 3: down 140 degrees instead of up 220.
        if (Rotate* r = RotateOf(o)) r->clockwise = caseNum % 2 != 0;
    }
    checkStopAngle = true;
}

// Exact comparison works because the targets are whole multiples of 60; for another value caseNum
// keeps its last setting.
void MenuSelectionManager::RotationAngle() {
    const float a = angleToRotate, z = zOffset;
    // Each row turns the shortest way to a; a = 180 with z exactly 180 keeps the case.
    if (a == 0) {
        caseNum = z >= 180 ? 0 : 1;
    } else if (a == 60) {
        caseNum = (z < 60 || z >= 240) ? 2 : 3;
    } else if (a == 120) {
        caseNum = (z < 120 || z >= 300) ? 4 : 5;
    } else if (a == 180) {
        if (z < 180)
            caseNum = 6;
        else if (z > 180)
            caseNum = 7;
    } else if (a == 240) {
        caseNum = (z > 60 && z <= 240) ? 8 : 9;
    } else if (a == 300) {
        caseNum = (z > 120 && z <= 300) ? 10 : 11;
    }
}

void MenuSelectionManager::StopAngle() {
    // Both directions towards a face share one window: cases 6 and 7 give 3, the window around
    // 180.
    if (caseNum >= 0 && caseNum <= 11) stopAngle = caseNum / 2;
}

void MenuSelectionManager::StopAtTop() {
    StopAngle();
    if (stopAngle < 0 || stopAngle > 5) return;
    const StopWindow& w = kWindows[stopAngle];
    const float z = zOffset;
    const bool inside = stopAngle == 0 ? (z < w.high || z > w.low) : (z > w.low && z < w.high);
    const Rotate* turn = RotateOf(mainHex);
    const float longestStep = Rotate::kTurnSpeed * Time::deltaTime() * 1.5f + 0.5f;
    if (!inside && !(turn && PassedOver(previousZ, z, w.target, turn->clockwise, longestStep)))
        return;
    StopRotAtTop();
    // Only the main hexagon snaps; the panel stays where it stopped.
    if (mainHex) {
        mainHex->transform().SetEulerAngles({0, 0, w.target});
        if (auto* drag = mainHex->GetComponent<MouseDrag>()) drag->intNum = w.face;
    }
    if (LevelSelection* ls = LevelSelection::instance.get()) ls->index = w.index;
    if (animationController* ac = animationController::instance.get()) {
        if (w.subAnim > 0) ac->updateSubAnimTrue();
        if (w.subAnim < 0) ac->updateSubAnimFalse();
    }
}

void MenuSelectionManager::StopRotAtTop() {
    if (anim) anim->SetBool("shrink", true);
    for (const Ref<GameObject>& o : {panel, mainHex}) {
        // Rotate turns no further once this is set, even with isClicked true.
        if (Rotate* r = RotateOf(o)) r->isChecked = true;
    }
    checkStopAngle = false;
}

}  // namespace hb
