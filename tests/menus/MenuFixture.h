// The real menu scene in an engine of its own, with small helpers to put the wheel where
// a case needs it and to touch the screen.
#pragma once

#include <gtest/gtest.h>

#include "menus/LevelSelection.h"
#include "menus/MenuSelectionManager.h"
#include "menus/MouseDrag.h"
#include "menus/Rotate.h"
#include "menus/SplashSeq.h"
#include "menus/animationController.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "scenes/Scenes.h"

namespace hb::testing {

class MenuFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The hand-over flag lives as long as the process; every test starts a launch.
        SplashSeq::sceneNumber = 0;
        engine.log().echoToStderr = false;
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetBuildList(scenes::BuildList());
        UISystem::Install(engine);
        ASSERT_TRUE(engine.LoadSceneNow("MenuScreen"));
        Frame();
        msm = MenuSelectionManager::instance.get();
        ls = LevelSelection::instance.get();
        ac = animationController::instance.get();
        ASSERT_TRUE(msm && ls && ac);
        drag = msm->mainHex->GetComponent<MouseDrag>();
        ASSERT_TRUE(drag);
    }
    void Frame(RawInput in = {}) { engine.FrameFixed(in); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    float Z() const { return NormalizeAngle(msm->mainHex->transform().localEulerAngles().z); }
    Rotate& HexRotate() const { return *msm->mainHex->GetComponent<Rotate>(); }
    Animator& Anim(GameObject* o) const { return *o->GetComponent<Animator>(); }

    // The wheel at angle z, tapped with target a (what a tap on a face does).
    void TapAt(float a, float z) {
        msm->mainHex->transform().SetLocalEulerAngles({0, 0, z});
        msm->zOffset = z;
        msm->angleToRotate = a;
        msm->PlayEffect();
    }
    // Stops the wheel on a face and lets the menu animations hand over to swipes.
    void StopAt(int face) {
        TapAt(static_cast<float>((face - 1) * 60), static_cast<float>((face - 1) * 60));
        Frames(90);
        ASSERT_TRUE(drag->canSelect);
        ASSERT_EQ(drag->intNum, face);
    }
    // One finger down at x0, moved to x1, lifted: three frames.
    void Swipe(float x0, float x1, float y = 700) {
        RawInput in;
        in.touches = {RawTouch{1, x0, y}};
        Frame(in);
        in.touches = {RawTouch{1, x1, y}};
        Frame(in);
        Frame();
    }

    Engine engine;
    MenuSelectionManager* msm = nullptr;
    LevelSelection* ls = nullptr;
    animationController* ac = nullptr;
    MouseDrag* drag = nullptr;
};

}  // namespace hb::testing
