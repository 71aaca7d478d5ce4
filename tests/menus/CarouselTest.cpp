// The level carousel: swipes and turn steps, the choice of a game, the sub-level counters,
// and the desktop keys that drive the same operations.
#include <string>

#include "menus/MenuFixture.h"
#include "menus/camMusic.h"
#include "platform/PrefStore.h"

namespace hb::testing {
namespace {

// One table row: the carousel's index, the sub-level saved with it, and the levelSelected they
// must give. The name becomes the suffix of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct ChoiceCase {
    const char* name;
    int index, savedsublvl, levelSelected;
};
class ChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceTest, EntryAndSubLevelMapToLevelSelected) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(LevelSelection::MapChoice(c.index, c.savedsublvl), c.levelSelected);
}

// Only indexes 0 and 2 look at the sub-level: index 0 turns 2 into 6 and 3 into 7, index 2 turns 2
// into 8 and 3 into 9. Other sub-levels there, such as 0, 1, 4 or -1, fall back to the index
// itself. The remaining indexes pass through, so 3 with sub-level 2 stays 3.
INSTANTIATE_TEST_SUITE_P(
    Table, ChoiceTest,
    ::testing::Values(ChoiceCase{"ClassicUnset", 0, 0, 0}, ChoiceCase{"ClassicFour", 0, 1, 0},
                      ChoiceCase{"ClassicFive", 0, 2, 6}, ChoiceCase{"ClassicSix", 0, 3, 7},
                      ChoiceCase{"ClassicOutOfRange", 0, 4, 0}, ChoiceCase{"Progressive", 1, 3, 1},
                      ChoiceCase{"AdditiveUnset", 2, 0, 2}, ChoiceCase{"AdditiveFive", 2, 2, 8},
                      ChoiceCase{"AdditiveSix", 2, 3, 9}, ChoiceCase{"AdditiveNegative", 2, -1, 2},
                      ChoiceCase{"Challenge", 3, 2, 3}, ChoiceCase{"Timed", 4, 1, 4},
                      ChoiceCase{"Chill", 5, 3, 5}, ChoiceCase{"OtherIndexUnchanged", 7, 2, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// A move of exactly 5 pixels is ignored and must not start the cooldown either, or the next swipe
// would be lost. At 5.5 pixels the carousel takes one step: a move to the left goes from face 3 to
// 4, with index one less than the face.
TEST_F(MenuFixture, SwipeThresholdIsStrictlyMoreThanFivePixels) {
    StopAt(3);
    Swipe(500, 495);
    EXPECT_EQ(drag->intNum, 3);
    EXPECT_FALSE(drag->cooldownActivated);
    Swipe(500, 494.5f);
    EXPECT_EQ(drag->intNum, 4);
    EXPECT_EQ(ls->index, 3);
    // A step takes about sixty frames at this frame rate, so seventy let it end before the swipe
    // back.
    Frames(70);
    Swipe(500, 505.5f);  // to the right: back
    EXPECT_EQ(drag->intNum, 3);
    EXPECT_EQ(ls->index, 2);
    EXPECT_FALSE(Anim(ls->gameObject()).GetBool("switchStates"));
}

// The target is 350 + 60 = 410 and is not wrapped to 50; a linear run towards 50 would go 300
// degrees backwards. The wheel moves one degree a frame, so it is at 380 after thirty frames and
// at 410 after sixty. Z() wraps the angle, hence 50 at the end.
TEST_F(MenuFixture, TurnStepRunsLinearlyPast360) {
    StopAt(1);
    msm->mainHex->transform().SetLocalEulerAngles({0, 0, 350});
    drag->turnRight = true;
    Frame();  // the turn starts at 350
    EXPECT_FLOAT_EQ(drag->stopAngle.z, 410);
    Frames(30);
    EXPECT_NEAR(msm->mainHex->transform().localEulerAngles().z, 380, 1e-3);
    Frames(30);
    EXPECT_NEAR(msm->mainHex->transform().localEulerAngles().z, 410, 1e-3);
    EXPECT_NEAR(Z(), 50, 1e-3);
}

// Both counters run from 1 to 3 and wrap at either end. Each change also goes to an animator, and
// to savedsublvl, which the two counters share.
TEST_F(MenuFixture, SubLevelCountersWrapAndTheLastChangeWins) {
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        ac->SubLevelUp();
        seen.push_back(ac->sublvl);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1}));
    ac->SubLevelDown();
    EXPECT_EQ(ac->sublvl, 3);
    // The wheel's animator and the level selection's must get the same number, or the two displays
    // would disagree.
    EXPECT_EQ(Anim(msm->mainHex.get()).GetInteger("YHexSubLvl"), 3);
    EXPECT_EQ(Anim(ls->gameObject()).GetInteger("lv num"), 3);

    // The first counter ends at 3 and the second at 2. Savedsublvl must then be 2, because the
    // second was changed last, not because of its size.
    ac->sublvl = 1;
    ac->SubLevelUp();
    ac->SubLevelUp();
    ac->AditSubLevelUp();
    EXPECT_EQ(ac->aditSubLvl, 2);
    EXPECT_EQ(ls->savedsublvl, 2);
    // Two steps down from 2: first to 1, then wrapping to 3.
    ac->AditSubLevelDown();
    ac->AditSubLevelDown();
    EXPECT_EQ(ac->aditSubLvl, 3);
    EXPECT_EQ(Anim(msm->mainHex.get()).GetInteger("GHexSubLvl"), 3);
}

// Input for one frame with a single key in it; a plain Frame() afterwards has no key. Key::Right
// still names the enum although this function is also called Key, since a name before :: is looked
// up among types and namespaces only.
RawInput Key(hb::Key k, bool ctrl = false) {
    RawInput in;
    in.keys = {{k, ctrl}};
    return in;
}

TEST_F(MenuFixture, KeysStopTurnChooseAndConfirm) {
    Frame(Key(Key::Right));  // nothing to turn while the wheel spins
    EXPECT_FALSE(drag->cooldownActivated);
    Frame(Key(Key::Enter));  // stops at the face nearest the top
    // The wheel may still be looking for its stop or may have snapped within this very frame; both
    // are right.
    EXPECT_TRUE(msm->checkStopAngle || HexRotate().isChecked);
    Frames(240);
    ASSERT_TRUE(drag->canSelect);
    EXPECT_EQ(drag->intNum, 1);
    // This sub-level decides the value stored at the end: index 0 with sub-level 2 maps to 6.
    Frame(Key(Key::Up));
    EXPECT_EQ(ac->sublvl, 2);
    Frame(Key(Key::Left));  // as a swipe to the right: the previous face
    Frame();                // the wheel reads it in its next step
    // Going back from face 1 wraps to face 6.
    EXPECT_EQ(drag->intNum, 6);
    EXPECT_TRUE(Anim(msm->mainHex.get()).GetBool("isTurning"));
    Frames(70);
    Frame(Key(Key::Right));
    Frames(70);
    EXPECT_EQ(ls->index, 0);
    Frame(Key(Key::Enter));
    Frame();
    // The sub-level chosen earlier has survived the turn away and back. The default of -1 is no
    // valid choice, so a key that was not written cannot pass for one.
    EXPECT_EQ(engine.prefs().GetInt("LevelSelected", -1), 6);
    EXPECT_EQ(engine.activeScene()->name(), "SampleScene");
}

TEST_F(MenuFixture, EscapeAsksBeforeLeaving) {
    Frame(Key(Key::Escape));
    GameObject* confirm = engine.activeScene()->FindIncludingInactive("ExitConfirm");
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(confirm->activeSelf());
    EXPECT_FALSE(engine.quitRequested());
    Frame(Key(Key::Escape));  // stay
    EXPECT_FALSE(confirm->activeSelf());
    // The question has to be open again before Enter can answer it.
    Frame(Key(Key::Escape));
    Frame(Key(Key::Enter));
    EXPECT_TRUE(engine.quitRequested());
}

// The on-screen way out asks the same question as Escape; only its leave answer quits.
TEST_F(MenuFixture, ExitButtonAsksBeforeLeaving) {
    Scene& scene = *engine.activeScene();
    // Looks among inactive objects too, because the answers sit in a panel that starts hidden. A
    // missing object or button gives null, so the single assertion below guards every later
    // dereference.
    auto button = [&](const char* name) {
        GameObject* o = scene.FindIncludingInactive(name);
        return o ? o->GetComponent<Button>() : nullptr;
    };
    Button* exit = button("ExitButton");
    Button* stay = button("ExitCancelButton");
    Button* leave = button("ExitConfirmButton");
    GameObject* confirm = scene.FindIncludingInactive("ExitConfirm");
    ASSERT_TRUE(exit && stay && leave && confirm);
    EXPECT_TRUE(exit->gameObject()->activeInHierarchy());
    EXPECT_EQ(exit->label->text, "exit");
    EXPECT_EQ(leave->label->text, "leave");

    exit->Click();
    Frame();
    EXPECT_TRUE(confirm->activeSelf());
    EXPECT_FALSE(engine.quitRequested());
    stay->Click();
    Frame();
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_FALSE(engine.quitRequested());

    exit->Click();
    Frame();
    // No frame runs before the check: the click itself must raise the request.
    leave->Click();
    EXPECT_TRUE(engine.quitRequested());
}

// A page cannot end the program: the exit control is still in the scene (the same
// controls, in the same order) but hidden, and Escape asks nothing.
TEST(MenuPageTest, ExitIsHiddenWhereTheProgramCannotQuit) {
    // Starts a fresh engine for each setting and resets the static sceneNumber, which would
    // otherwise carry over from an earlier test. Returns the names of the button objects in scene
    // order, and reports through the pointers whether the exit control shows and whether Escape
    // opens the question.
    auto controls = [](bool canQuit, bool* exitShown, bool* escapeAsks) {
        SplashSeq::sceneNumber = 0;
        Engine engine;
        engine.log().echoToStderr = false;
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetBuildList(scenes::BuildList());
        engine.SetCanQuit(canQuit);
        UISystem::Install(engine);
        EXPECT_TRUE(engine.LoadSceneNow("MenuScreen"));
        engine.FrameFixed({});
        std::vector<std::string> names;
        for (const auto& o : engine.activeScene()->objects()) {
            if (o->GetComponent<Button>()) names.push_back(o->name);
        }
        *exitShown = engine.activeScene()->FindIncludingInactive("ExitButton")->activeInHierarchy();
        engine.FrameFixed(Key(Key::Escape));
        *escapeAsks = engine.activeScene()->FindIncludingInactive("ExitConfirm")->activeSelf();
        return names;
    };
    bool shown = false, asks = false;
    const std::vector<std::string> desktop = controls(true, &shown, &asks);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(asks);
    const std::vector<std::string> page = controls(false, &shown, &asks);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(asks);
    EXPECT_EQ(page, desktop);
}

// Zero and Two are built by the same lambda, so a different outcome can only come from the scene,
// not from the object in it.
TEST(MusicCarrierTest, OnlyTheGameSceneRegistersACarrier) {
    Engine engine;
    engine.SetFixedStep(1.0 / 60.0);
    auto withCarrier = [](Scene& s) { s.CreateObject("Music")->AddComponent<camMusic>(); };
    engine.SetBuildList({{"Zero", withCarrier}, {"One", [](Scene&) {}}, {"Two", withCarrier}});
    ASSERT_TRUE(engine.LoadSceneNow("Zero"));
    engine.FrameFixed({});
    EXPECT_FALSE(camMusic::Instance);
    ASSERT_TRUE(engine.LoadSceneNow("One"));
    // A carrier that did not register must go away with its scene.
    EXPECT_EQ(engine.activeScene()->FindIncludingInactive("Music"), nullptr);

    ASSERT_TRUE(engine.LoadSceneNow("Two"));
    ASSERT_TRUE(camMusic::Instance);
    // Kept for comparison: loading Two again builds a second carrier, and the instance must still
    // be the first.
    const Ref<camMusic> first = camMusic::Instance;
    ASSERT_TRUE(engine.LoadSceneNow("Two"));
    engine.FrameFixed({});
    // The survivor plays on; the new copy went at the end of its first frame.
    EXPECT_TRUE(camMusic::Instance == first);
    // Comparing the instance alone would not show a leftover copy, which would be a second carrier
    // in the scene; the count does.
    int carriers = 0;
    for (const auto& o : engine.activeScene()->objects())
        carriers += o->GetComponent<camMusic>() != nullptr;
    EXPECT_EQ(carriers, 1);
}

}  // namespace
}  // namespace hb::testing
