/*
 * Turns a horizontal swipe into one step of the wheel. Update reads a single touch and raises
 * turnLeft or turnRight, and the matching Activate method consumes the flag in the same frame.
 * Face number, animator and carousel change at once, while the visible turn is spread over the
 * following frames by RunCooldownTimer. Touches are ignored until that turn ends, so one swipe
 * cannot start on top of another. Animation events arrive by name and, apart from SetNextAnim, go
 * on to LevelSelection.
 */
#include "menus/MouseDrag.h"

#include <cmath>

#include "menus/LevelSelection.h"

namespace hb {

void MouseDrag::Update() {
    if (canSelect && !cooldownActivated && Input::touchCount() == 1) {
        const Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Began) {
            mouseReference = {touch.position.x, touch.position.y, 0};
        }
        if (touch.phase == TouchPhase::Ended) {
            const float x = touch.position.x;
            const float d = std::fabs(x - mouseReference.x);
            // With a threshold of 5, a touch from x 300 to 294 asks for the next face, while one
            // ending at 295 does nothing.
            if (x < mouseReference.x && d > swipe_threshold) turnRight = true;
            if (x > mouseReference.x && d > swipe_threshold) turnLeft = true;
            if (d > swipe_threshold) {
                if (auto* anim = gameObject()->GetComponent<Animator>())
                    anim->SetBool("isTurning", true);
            }
        }
    }
    // Runs before the Activate calls, so a turn begun in this frame first moves in the next one.
    if (cooldownActivated) RunCooldownTimer();
    if (turnLeft) ActivateLeft();
    if (turnRight) ActivateRight();
}

void MouseDrag::RunCooldownTimer() {
    const float t = (Time::time() - timeStarted) / spinningTime;
    // Clamped so that a late frame lands exactly on stopAngle; the end test below uses the
    // unclamped t. Half a second into a turn from 350 to 410 the wheel is set to 380, which looks
    // like 20.
    const float u = t < 0 ? 0 : (t > 1 ? 1 : t);
    transform().SetEulerAngles(startAngle + (stopAngle - startAngle) * u);
    if (t >= 1) cooldownActivated = false;
}

void MouseDrag::BeginTurn(float degrees) {
    // RunCooldownTimer divides by this, so it must be set before the first timed frame.
    spinningTime = 1;
    cooldownActivated = true;
    timeStarted = Time::time();
    // Read back the way the engine reports a rotation (0..360); the end is start ± 60 as a
    // plain number, so a turn from 350 runs on to 410.
    startAngle = NormalizeAngles(transform().eulerAngles());
    stopAngle = {0, 0, startAngle.z + degrees};
}

void MouseDrag::ActivateRight() {
    // Faces wrap from 6 to 1. Face n stands at (n - 1) × 60 degrees, so the next face goes with
    // +60.
    intNum = intNum == 6 ? 1 : intNum + 1;
    if (auto* anim = gameObject()->GetComponent<Animator>())
        anim->SetInteger("ScaleHexNum", intNum);
    if (LevelSelection* ls = LevelSelection::instance.get()) ls->ToggleNext();
    // Left set, the flag would start another step in the next Update.
    turnRight = false;
    BeginTurn(60);
}

void MouseDrag::ActivateLeft() {
    intNum = intNum == 1 ? 6 : intNum - 1;
    if (auto* anim = gameObject()->GetComponent<Animator>())
        anim->SetInteger("ScaleHexNum", intNum);
    if (LevelSelection* ls = LevelSelection::instance.get()) ls->TogglePrev();
    turnLeft = false;
    // From face 1 at 0 the turn ends at -60, the same position as 300, where face 6 belongs.
    BeginTurn(-60);
}

void MouseDrag::SetNextAnim() {
    if (auto* anim = gameObject()->GetComponent<Animator>()) anim->SetBool("isTurning", false);
}
void MouseDrag::SelectActive() {
    if (LevelSelection* ls = LevelSelection::instance.get()) ls->Stopped();
}
void MouseDrag::SelectNotActive() {
    if (LevelSelection* ls = LevelSelection::instance.get()) ls->Rotating();
}
void MouseDrag::StartSwooshNoise() {
    if (LevelSelection* ls = LevelSelection::instance.get()) ls->SwooshNoise();
}
void MouseDrag::StartSwooshNoiseSlow() {
    if (LevelSelection* ls = LevelSelection::instance.get()) ls->SwooshNoiseSlow();
}

// False reports an event name that has no handler here.
bool MouseDrag::OnAnimationEvent(const std::string& f) {
    if (f == "SetNextAnim")
        SetNextAnim();
    else if (f == "SelectActive")
        SelectActive();
    else if (f == "SelectNotActive")
        SelectNotActive();
    else if (f == "StartSwooshNoise")
        StartSwooshNoise();
    else if (f == "StartSwooshNoiseSlow")
        StartSwooshNoiseSlow();
    else
        return false;
    return true;
}

}  // namespace hb
