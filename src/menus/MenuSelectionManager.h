// The tap on the spinning wheel: stops the spin, picks the shortest way to the tapped
// face and stops the wheel when it passes through that face's window at the top.
#pragma once

#include "platform/Animator.h"
#include "platform/Services.h"

namespace hb {

class MenuSelectionManager : public Component {
  public:
    Ref<Animator> anim;  // the panel's, set at creation
    Ref<GameObject> panel;
    Ref<GameObject> mainHex;
    Ref<ParticleSystem> onClickPlay;
    float angleToRotate = 0;  // target of the tap: 0, 60, ..., 300
    int caseNum = 0;          // turn case 0..11
    int stopAngle = 0;        // stop window 0..5
    static Ref<MenuSelectionManager> instance;
    float zOffset = 0;  // mainHex's local z angle, 0..360, every frame
    // zOffset one frame earlier: a slow frame can carry the turn past the stop window in
    // one step, and the stop still has to happen (negative: not seen yet).
    float previousZ = -1;
    bool checkStopAngle = false;

    void Awake() override;
    void Update() override;
    void PlayEffect();
    void StopRotation();
    void RotateToTop();
    void RotationAngle();
    void StopAtTop();
    void StopAngle();
    void StopRotAtTop();
};

}  // namespace hb
