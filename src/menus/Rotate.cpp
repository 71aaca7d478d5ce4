#include "menus/Rotate.h"

namespace hb {

void Rotate::Update() {
    if (isRotating) {
        StartRot();
        if (isRotating) return;
    }
    if (!isClicked) StopRot();
    if (isClicked && !isChecked) TurnToTop();
}

void Rotate::StartRot() {
    transform().Rotate({0, 0, kIdleSpeed * Time::deltaTime()});
}

void Rotate::StopRot() {
    // A wheel that already stopped at a face (tapped inside the face's window) stays
    // snapped: the rest of the spin-down would leave it a few degrees off for good.
    if (!isChecked) transform().Rotate({0, 0, kIdleSpeed * kSpinDownShare * Time::deltaTime()});
    // One per spin-down frame: the first one to finish ends the spin-down.
    StartCoroutine(RotationBump());
}

void Rotate::TurnToTop() {
    const float speed = clockwise ? -kTurnSpeed : kTurnSpeed;
    transform().Rotate({0, 0, speed * Time::deltaTime()});
}

Routine Rotate::RotationBump() {
    co_await WaitForSeconds{1.0f};
    isClicked = true;
}

}  // namespace hb
