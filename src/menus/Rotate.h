// On the wheel's main hexagon and on its back panel: the slow idle spin, the one-second
// spin-down after a tap, and the turn to the top until the wheel stops at a face.
#pragma once

#include "platform/Services.h"

namespace hb {

class Rotate : public Component {
  public:
    bool isRotating = true;  // the idle spin runs
    bool isClicked = false;  // the spin-down is over; turn to the top
    bool clockwise = false;  // the turn to the top decreases the angle
    bool isChecked = false;  // stopped at a face: no more turning

    static constexpr float kIdleSpeed = -7.5f;  // degrees per second
    static constexpr float kSpinDownShare = 0.4f;
    static constexpr float kTurnSpeed = 50.0f;  // degrees per second, to the top

    void Update() override;
    void StartRot();
    void StopRot();
    void TurnToTop();
    Routine RotationBump();
};

}  // namespace hb
