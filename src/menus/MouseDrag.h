// On the wheel's main hexagon: once the wheel stands at a face, a horizontal swipe turns it
// by one face (60 degrees) in one second and moves the carousel with it.
#pragma once

#include "platform/Animator.h"
#include "platform/Services.h"

namespace hb {

class MouseDrag : public Component, public AnimationEventReceiver {
  public:
    Vector3 mouseReference;          // where the current touch began, pixels
    float swipe_threshold = 5;       // a swipe travels strictly more than this, pixels
    bool canSelect = false;          // swipes are read
    bool turnLeft = false;           // a swipe to the right asked for the previous face
    bool turnRight = false;          // a swipe to the left asked for the next face
    bool cooldownActivated = false;  // a turn step runs; touches are not read
    float spinningTime = 0;          // seconds of the turn step
    float timeStarted = 0;           // game time the turn step began
    Vector3 startAngle;              // Euler angles when the turn began
    Vector3 stopAngle;               // Euler angles at its end (z plainly ± 60, past 360)
    int intNum = 0;                  // face at the top, 1..6

    void Update() override;
    void RunCooldownTimer();
    void ActivateLeft();
    void ActivateRight();

    // Events of the wheel's animations.
    void SetNextAnim();
    void SelectActive();
    void SelectNotActive();
    void StartSwooshNoise();
    void StartSwooshNoiseSlow();
    bool OnAnimationEvent(const std::string& function) override;

  private:
    void BeginTurn(float degrees);
};

}  // namespace hb
