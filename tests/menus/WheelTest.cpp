// The menu wheel: the turn case of a tap, the stop windows, and the way to the top.
#include <cmath>
#include <string>

#include "menus/MenuFixture.h"

namespace hb::testing {
namespace {

// One tap: a is the target angle, z the wheel's angle at that moment, caseNum the turn that must
// be chosen.
struct TurnCase {
    const char* name;
    float a, z;
    int caseNum;
};

class TurnCaseTest : public MenuFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnCaseTest, TapPicksTheShortestWay) {
    const TurnCase& c = GetParam();
    msm->caseNum = 99;  // shows when a row keeps the previous case
    msm->angleToRotate = c.a;
    msm->zOffset = c.z;
    msm->RotationAngle();
    EXPECT_EQ(msm->caseNum, c.caseNum);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TurnCaseTest,
    ::testing::Values(
        TurnCase{"To0From180", 0, 180, 0}, TurnCase{"To0From179", 0, 179.9f, 1},
        TurnCase{"To60From0", 60, 0, 2}, TurnCase{"To60From240", 60, 240, 2},
        TurnCase{"To60From60", 60, 60, 3}, TurnCase{"To60From239", 60, 239.9f, 3},
        TurnCase{"To120From300", 120, 300, 4}, TurnCase{"To120From119", 120, 119.9f, 4},
        TurnCase{"To120From120", 120, 120, 5}, TurnCase{"To120From299", 120, 299.9f, 5},
        TurnCase{"To180From179", 180, 179.9f, 6}, TurnCase{"To180From181", 180, 180.1f, 7},
        TurnCase{"To180FromExactly180Keeps", 180, 180, 99}, TurnCase{"To240From240", 240, 240, 8},
        TurnCase{"To240From60", 240, 60, 9}, TurnCase{"To240From241", 240, 240.1f, 9},
        TurnCase{"To300From300", 300, 300, 10}, TurnCase{"To300From120", 300, 120, 11},
        TurnCase{"To300From301", 300, 300.1f, 11}, TurnCase{"UnknownTargetKeeps", 45, 10, 99}),
    [](const auto& info) { return std::string(info.param.name); });

// One stop check. Target and face are read only when stops is true; the other rows fill them with
// 0.
struct StopCase {
    const char* name;
    int caseNum;
    float z;
    bool stops;
    float target;
    int face;
};

class StopWindowTest : public MenuFixture, public ::testing::WithParamInterface<StopCase> {};

// The windows are open, 2 degrees wide; window 0 wraps through 0.
TEST_P(StopWindowTest, SnapsOnlyInsideTheOpenWindow) {
    const StopCase& c = GetParam();
    // Sets by hand the state a tap leaves behind and calls StopAtTop directly, so no frame moves
    // the wheel away from the angle under test.
    msm->mainHex->transform().SetLocalEulerAngles({0, 0, c.z});
    msm->caseNum = c.caseNum;
    msm->zOffset = c.z;
    msm->checkStopAngle = true;
    msm->StopAtTop();
    // A cleared checkStopAngle is the sign that the wheel has snapped.
    EXPECT_EQ(!msm->checkStopAngle, c.stops);
    if (!c.stops) return;
    EXPECT_FLOAT_EQ(Z(), c.target);
    EXPECT_EQ(drag->intNum, c.face);
    EXPECT_EQ(ls->index, c.face - 1);
    EXPECT_TRUE(HexRotate().isChecked);
    EXPECT_TRUE(Anim(msm->panel.get()).GetBool("shrink"));
}

// Both cases of a target watch the same window, so 2 and 3 both stop at 60: 60.9 snaps, 61.0 does
// not. The last row sits right in the middle of face 2's window, but case 10 watches only the one
// around 300.
INSTANTIATE_TEST_SUITE_P(Windows, StopWindowTest,
                         ::testing::Values(StopCase{"Face1Below", 0, 0.5f, true, 0, 1},
                                           StopCase{"Face1Above", 1, 359.5f, true, 0, 1},
                                           StopCase{"Face1EdgeIsOutside", 0, 1.0f, false, 0, 0},
                                           StopCase{"Face2", 2, 60.9f, true, 60, 2},
                                           StopCase{"Face2EdgeIsOutside", 3, 61.0f, false, 0, 0},
                                           StopCase{"Face3", 5, 119.1f, true, 120, 3},
                                           StopCase{"Face4", 6, 180.5f, true, 180, 4},
                                           StopCase{"Face5", 9, 239.2f, true, 240, 5},
                                           StopCase{"Face6", 10, 300.7f, true, 300, 6},
                                           StopCase{"WrongWindow", 10, 60.0f, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The turn to the top takes a second or more at the rules' speeds; the tapped face lights
// in the frame after the tap, and only that face.
TEST_F(MenuFixture, TappedFaceLightsAtOnceWhileTheWheelTurns) {
    auto glow = [&](int face) {
        GameObject* o =
            engine.activeScene()->FindIncludingInactive("WheelFace" + std::to_string(face) + "Glow");
        return o->GetComponent<MeshRenderer>()->color().a;
    };
    TapAt(180, 0);  // face 4, two faces from the top
    Frame();
    // Zero here proves that the light comes from the tap and not from the wheel's arrival.
    EXPECT_EQ(Anim(msm->mainHex.get()).GetInteger("ScaleHexNum"), 0) << "still turning";
    EXPECT_GE(glow(4), 0.6f);
    for (int f : {1, 2, 3, 5, 6})
        EXPECT_EQ(glow(f), 0.0f) << "face " << f;
    Frames(30);
    EXPECT_GE(glow(4), 0.6f);
}

TEST_F(MenuFixture, TapAt90ForFace1TurnsDownAndStopsAtZero) {
    TapAt(0, 90);
    EXPECT_EQ(msm->caseNum, 1);
    EXPECT_TRUE(HexRotate().clockwise);
    float lowest = 360;
    // The frame limit ends the loop if the window is missed, so the checks below fail instead of
    // the test hanging.
    for (int i = 0; i < 240 && msm->checkStopAngle; ++i) {
        Frame();
        lowest = std::min(lowest, Z());
    }
    EXPECT_FALSE(msm->checkStopAngle);
    EXPECT_FLOAT_EQ(Z(), 0);
    EXPECT_GT(lowest, -1);  // it never went the long way round
    EXPECT_EQ(drag->intNum, 1);
    EXPECT_EQ(ls->index, 0);
    Frames(40);  // the shrink (0.5 s) hands over to swipes
    EXPECT_TRUE(drag->canSelect);
    EXPECT_TRUE(Anim(ls->gameObject()).GetBool("switchStates"));
    EXPECT_TRUE(ls->levelList[0]->activeSelf());
}

// Up from 300 to 60 is 120 degrees, down is 240.
TEST_F(MenuFixture, TapAt300ForFace2TurnsUpThrough360) {
    TapAt(60, 300);
    EXPECT_EQ(msm->caseNum, 2);
    EXPECT_FALSE(HexRotate().clockwise);
    bool passedTop = false;
    for (int i = 0; i < 400 && msm->checkStopAngle; ++i) {
        Frame();
        // An angle below 30 can only come from crossing 360: a wheel turning down from 300 would
        // meet its stop at 60 first.
        passedTop = passedTop || Z() < 30;
    }
    EXPECT_TRUE(passedTop);
    EXPECT_FLOAT_EQ(Z(), 60);
    EXPECT_EQ(drag->intNum, 2);
    EXPECT_EQ(ls->index, 1);
}

TEST_F(MenuFixture, TapInsideTheWindowStopsAtTheNextFrameWithoutTurning) {
    TapAt(180, 180.5f);
    // 180.5 lies above the target, so the tap picks the downward case, yet it is already inside
    // the window from 179 to 181.
    EXPECT_EQ(msm->caseNum, 7);
    Frame();
    EXPECT_FALSE(msm->checkStopAngle);
    EXPECT_FLOAT_EQ(Z(), 180);
    EXPECT_EQ(drag->intNum, 4);
    // The rest of the spin-down leaves a stopped wheel where it snapped.
    Frames(90);
    EXPECT_FLOAT_EQ(Z(), 180);
}

TEST_F(MenuFixture, LongFramesCanStepOverTheWindowAndStopOnALaterPass) {
    // The wheel turns 50 degrees a second, and 0.041 s of that makes the 2.05.
    engine.SetFixedStep(0.041);  // 2.05 degrees a frame: wider than the window
    Rotate& r = HexRotate();
    r.isRotating = false;
    r.isClicked = true;
    r.clockwise = true;
    // Chosen so that one step clears the window: 61.02 is just above it, and 61.02 - 2.05 = 58.97
    // is just below.
    msm->mainHex->transform().SetLocalEulerAngles({0, 0, 61.02f});
    msm->caseNum = 3;
    msm->checkStopAngle = true;
    Frame();
    EXPECT_NEAR(Z(), 58.97f, 1e-3f);  // jumped over 59..61
    EXPECT_TRUE(msm->checkStopAngle);
    int frames = 1;
    // A full turn takes about 176 steps, or 360.8 degrees, so each pass lands 0.8 lower than the
    // last. From 61.02 the next pass reaches about 60.22, inside the window.
    while (msm->checkStopAngle && frames < 2000) {
        Frame();
        ++frames;
    }
    EXPECT_FALSE(msm->checkStopAngle);
    EXPECT_GT(frames, 100);  // a whole turn later at least
    EXPECT_FLOAT_EQ(Z(), 60);
}

}  // namespace
}  // namespace hb::testing
