// The menu's animation parameters (camera, main hexagon, level display) and the two
// sub-level counters of the plain and additive entries.
#pragma once

#include "platform/Animator.h"
#include "platform/Services.h"

namespace hb {

class animationController : public Component, public AnimationEventReceiver {
  public:
    Ref<Animator> camAnim;  // the menu camera's, set at scene start
    Ref<Camera> camMain;
    Ref<Animator> hexAnim;  // the main hexagon's, set at scene start
    Ref<GameObject> mainHex;
    int intNum = 0;         // face copied at the last ScaleAnimation
    Ref<Animator> lvlAnim;  // the level display's
    int sublvl = 1;         // entry 0
    int aditSubLvl = 1;     // entry 2
    static Ref<animationController> instance;

    void Start() override;
    void updateSubAnimTrue();
    void updateSubAnimFalse();
    void CameraAnimation();
    void ScaleAnimation();
    void SubLevelUp();
    void SubLevelDown();
    void AditSubLevelUp();
    void AditSubLevelDown();
    bool OnAnimationEvent(const std::string& function) override;

  private:
    // A counter's new value goes to the level display, the main hexagon and the carousel.
    void StepSubLevel(int& counter, int next, const char* displayParam, const char* hexParam);
};

}  // namespace hb
