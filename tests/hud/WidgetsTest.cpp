// Interface widgets: where a press goes, clicks on release, listeners, and the settings
// switch that keeps its state in the preference store.
#include <vector>

#include "HudTestUtil.h"

namespace hb::testing {
namespace {

// Records whether the world saw a press this frame.
class PressProbe : public Component {
  public:
    // The flag is assigned in each Update and not latched, so it speaks only for the latest frame.
    // Read it right after the press frame: the next Update sets it back to false unless another
    // press begins.
    void Update() override { sawPress = Input::GetMouseButtonDown(0); }
    bool sawPress = false;
};

// Fixture for the widget tests. Loading the scene runs the builder callback, which fills canvas
// and probe. Tests then hang controls under the canvas, drive them through pointer, and read the
// outcome from clicks and from the probe.
class WidgetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.SetFixedStep(1.0 / 60.0);
        // The callback captures this and writes to the fixture's pointers, so the build list has
        // to be set before the load below.
        engine.SetBuildList({{"Widgets", [this](Scene& s) {
                                  canvas = s.CreateObject("Canvas");
                                  canvas->AddComponent<RectTransform>();
                                  canvas->AddComponent<Canvas>();
                                  probe = s.CreateObject("Probe")->AddComponent<PressProbe>();
                              }}});
        // canvas and probe are null until this load has run the callback, so a failed load has to
        // end the test here.
        ASSERT_TRUE(engine.LoadSceneNow("Widgets"));
        UISystem::Install(engine);
        pointer.Frame();
    }

    // A null parent means the canvas itself. The position is an offset from the parent's centre,
    // so {100, 0} lands 100 to the right of it. The scene owns the object; the pointer returned is
    // only for use during the test.
    GameObject* Rect(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject* o = engine.activeScene()->CreateObject(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    Button* MakeButton(const std::string& name, Vector2 pos, Vector2 size = {200, 140},
                       GameObject* parent = nullptr) {
        auto* b = Rect(name, parent, pos, size)->AddComponent<Button>();
        // This recorder is the button's first listener, so its name comes before whatever later
        // listeners push, and RemoveAllListeners takes it away too. The name is captured by value
        // because the listener outlives the parameter.
        b->AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Lays out what the test just built (the engine does this at the start of a frame).
    void Layout() { Canvas::LayoutAll(*engine.activeScene()); }

    // Must stay above pointer: members are initialised in the order they are declared, and pointer
    // is built from engine.
    Engine engine;
    Pointer pointer{engine};
    GameObject* canvas = nullptr;
    PressProbe* probe = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(WidgetsTest, FrontMostTargetTakesThePress) {
    Button* back = MakeButton("Back", {0, 0}, {400, 400});
    // Back reaches from -200 to 200 around the centre and Front from 0 to 200, so both cover +100.
    // Front was created later under the same parent, which puts it in front.
    Button* front = MakeButton("Front", {100, 0});
    // A child is in front of its parent, and a decoration that is not a target lets the
    // press through to what is behind it.
    GameObject* deco = Rect("Deco", back->gameObject(), {-150, 0}, {80, 80});
    deco->AddComponent<Image>()->raycastTarget = false;
    Layout();
    const Vector2 c = Pointer::Centre(canvas);
    // +100 is inside both buttons, so this checks the order. -150 is inside Deco, which covers
    // -190 to -110, and inside Back behind it.
    EXPECT_EQ(UISystem::HitTest(engine, {c.x + 100, c.y}), front->gameObject());
    EXPECT_EQ(UISystem::HitTest(engine, {c.x - 150, c.y}), back->gameObject());
    // +300 is past the right edge of both buttons at 200. The result is null there, so the canvas
    // itself does not count as a hit.
    EXPECT_EQ(UISystem::HitTest(engine, {c.x + 300, c.y}), nullptr);

    pointer.Tap(Vector2{c.x + 100, c.y});
    pointer.Tap(Vector2{c.x - 150, c.y});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));
}

TEST_F(WidgetsTest, PressOnAControlsImageChildPressesTheControl) {
    Button* b = MakeButton("Parent", {0, 0}, {300, 140});
    // The icon sits in front of the button's centre, exactly where the tap lands, and has no
    // Button of its own. The click can be recorded only if the press is passed up to the parent.
    Rect("Icon", b->gameObject(), {0, 0}, {60, 60})->AddComponent<Image>();
    pointer.Tap(b->gameObject());
    EXPECT_EQ(clicks, std::vector<std::string>{"Parent"});
}

TEST_F(WidgetsTest, ModalBackdropBlocksTheControlBehind) {
    Button* b = MakeButton("Behind", {0, 0});
    GameObject* panel = Rect("Panel", nullptr, {0, 0}, {0, 0});
    GameObject* backdrop = Rect("Backdrop", panel, {0, 0}, {0, 0});
    backdrop->AddComponent<Image>();
    // With anchors at 0 and 1 and a size of zero, a rectangle fills its parent. The panel needs
    // this as well as the backdrop, since the backdrop is stretched relative to the panel and
    // would otherwise fill an empty area.
    for (GameObject* o : {panel, backdrop}) {
        auto* rt = o->GetComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
    }

    pointer.Tap(b->gameObject());
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(probe->sawPress);  // blocked for the world too

    // Hiding the panel takes its child backdrop along, so the same tap now reaches the button.
    panel->SetActive(false);
    pointer.Tap(b->gameObject());
    EXPECT_EQ(clicks, std::vector<std::string>{"Behind"});
}

TEST_F(WidgetsTest, ATakenPressIsHiddenFromTheWorld) {
    Button* b = MakeButton("B", {0, 0});
    Layout();
    // Press leaves the pointer down, which lets the test look at the pressed state and the probe
    // before the release.
    pointer.Press(Pointer::Centre(b->gameObject()));
    EXPECT_FALSE(probe->sawPress);
    EXPECT_TRUE(b->pressed());
    pointer.Release();
    EXPECT_FALSE(b->pressed());
    pointer.Press({5, 5});  // nothing there
    EXPECT_TRUE(probe->sawPress);
    pointer.Release();
}

// Covers two ways to lose a click: letting go over another control and letting go over nothing.
// The buttons span -350 to -150 and 150 to 350, so they do not overlap.
TEST_F(WidgetsTest, ClicksOnReleaseOverTheSameControlOnly) {
    Button* a = MakeButton("A", {-250, 0});
    Button* b = MakeButton("B", {250, 0});
    Layout();
    pointer.Press(Pointer::Centre(a->gameObject()));
    EXPECT_TRUE(clicks.empty());  // nothing on the press itself
    // Neither button may click here: A was pressed but not released on, and B was released on but
    // not pressed.
    pointer.Release(Pointer::Centre(b->gameObject()));
    pointer.Press(Pointer::Centre(a->gameObject()));
    pointer.Release({5, 5});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(a->pressed());
}

TEST_F(WidgetsTest, ListenersRunInOrderAndCanBeRemoved) {
    Button* b = MakeButton("B", {0, 0});
    const int first = b->AddListener([this] { clicks.push_back("first"); });
    b->AddListener([this] { clicks.push_back("second"); });
    b->clickSound = [this] { clicks.push_back("sound"); };
    b->Click();
    // The sound runs ahead of the listeners, then the listeners follow in the order they were
    // added. "B" comes from the recorder that MakeButton installed.
    EXPECT_EQ(clicks, (std::vector<std::string>{"sound", "B", "first", "second"}));
    clicks.clear();
    b->RemoveListener(first);
    b->RemoveListener(first);  // twice is harmless
    pointer.Tap(b->gameObject());
    EXPECT_EQ(clicks, (std::vector<std::string>{"sound", "B", "second"}));
    clicks.clear();
    b->RemoveAllListeners();
    b->Click();
    // clickSound is held apart from the listeners, so removing them all leaves it in place.
    EXPECT_EQ(clicks, std::vector<std::string>{"sound"});
}

TEST_F(WidgetsTest, AListenerCanRemoveItselfWhileClicked) {
    Button* b = MakeButton("B", {0, 0});
    int once = 0;
    int id = 0;
    // The id is known only after AddListener returns, so the lambda has to capture it by
    // reference. A copy would hold 0 and remove the wrong entry.
    id = b->AddListener([&] {
        ++once;
        b->RemoveListener(id);
    });
    b->Click();
    b->Click();
    EXPECT_EQ(once, 1);
    // The recorder ran on both clicks, so the removal in the middle of the first one did not
    // disturb the other listener.
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(WidgetsTest, NonInteractableButtonTakesThePressButNeverClicks) {
    Button* b = MakeButton("B", {0, 0});
    bool sound = false;
    b->clickSound = [&] { sound = true; };
    // A disabled button still covers what is behind it: the press is kept from the world, yet the
    // button does not show as pressed.
    b->SetInteractable(false);
    Layout();
    pointer.Press(Pointer::Centre(b->gameObject()));
    EXPECT_FALSE(probe->sawPress);
    EXPECT_FALSE(b->pressed());
    pointer.Release();
    // A direct call skips the pointer, so this shows that Click itself checks for interactable,
    // and does so before it plays the sound.
    b->Click();
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(sound);
    b->SetInteractable(true);
    pointer.Tap(b->gameObject());
    EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

TEST_F(WidgetsTest, HiddenControlsAreNeitherHitNorClicked) {
    Button* b = MakeButton("B", {0, 0});
    Layout();
    // The centre is taken while the button is still active and laid out, then reused for the
    // presses made after it is hidden.
    const Vector2 c = Pointer::Centre(b->gameObject());
    b->gameObject()->SetActive(false);
    EXPECT_EQ(UISystem::HitTest(engine, c), nullptr);
    pointer.Press(c);
    EXPECT_TRUE(probe->sawPress);
    // Hidden between press and release: the click is cancelled.
    b->gameObject()->SetActive(true);
    // This press began while the button was hidden, so it does not belong to the button, and
    // letting go over the now visible button is no click.
    pointer.Release();
    pointer.Press(c);
    b->gameObject()->SetActive(false);
    pointer.Release();
    EXPECT_TRUE(clicks.empty());
}

// --- the settings switch ---------------------------------------------------------------

class SwitchTest : public WidgetsTest {
  protected:
    // Built hidden, as the pause panel holds them; shown when the test says.
    SettingsSwitch* MakeSwitch(bool startOn) {
        GameObject* o = Rect("Toggle", nullptr, {0, 0}, {600, 140});
        // The object is hidden before the switch is added, so tag, state and handlers are all set
        // by the time it is first shown. Showing is what makes the switch look at the store.
        o->SetActive(false);
        auto* s = o->AddComponent<SettingsSwitch>();
        // The tag is the first part of the preference key: "Music" is stored under "MusicSwitch",
        // the key that Stored reads.
        s->switchTag = "Music";
        s->isOn = startOn;
        s->onHandler = [this] { calls.push_back("on"); };
        s->offHandler = [this] { calls.push_back("off"); };
        return s;
    }
    // The fallback text lets a test tell a missing key from one that holds a value.
    std::string Stored() { return engine.prefs().GetString("MusicSwitch", "<absent>"); }
    std::vector<std::string> calls;
};

TEST_F(SwitchTest, FirstShowStoresTheStateWhenTheKeyIsAbsent) {
    SettingsSwitch* s = MakeSwitch(false);
    EXPECT_EQ(Stored(), "<absent>");
    s->gameObject()->SetActive(true);
    // The state written is the one the switch was built with, and writing it does not count as a
    // flip, so no handler runs.
    EXPECT_EQ(Stored(), "false");
    EXPECT_FALSE(s->isOn);
    EXPECT_TRUE(calls.empty());
}

// One row: the value in the store before the first show, the state the switch is built with, and
// the state it must have once shown.
struct SyncCase {
    const char* name;
    const char* stored;
    bool startOn;
    bool endsOn;
};

class SwitchSyncTest : public SwitchTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SwitchSyncTest, TakesAStoredStateWithoutCallingHandlers) {
    const SyncCase& c = GetParam();
    // Stored before the switch is shown, because showing it is the moment of the read.
    engine.prefs().SetString("MusicSwitch", c.stored);
    SettingsSwitch* s = MakeSwitch(c.startOn);
    s->gameObject()->SetActive(true);
    EXPECT_EQ(s->isOn, c.endsOn);
    EXPECT_EQ(Stored(), c.stored);  // an odd value stays as it is
    EXPECT_TRUE(calls.empty());
}

// The first two rows start opposite to the stored value, so the change has to come from the store.
// The last two hold neither "true" nor "false" and expect the built state to stay.
INSTANTIATE_TEST_SUITE_P(Values, SwitchSyncTest,
                         ::testing::Values(SyncCase{"storedFalse", "false", true, false},
                                           SyncCase{"storedTrue", "true", false, true},
                                           SyncCase{"oddKeepsOn", "True", true, true},
                                           SyncCase{"oddKeepsOff", "", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwitchTest, FlipTogglesCallsTheHandlerAndStores) {
    SettingsSwitch* s = MakeSwitch(true);
    s->gameObject()->SetActive(true);
    // The switch starts on, so the first tap turns it off and the second on again. That is why the
    // handlers are expected in the order "off", "on".
    pointer.Tap(s->gameObject());
    EXPECT_FALSE(s->isOn);
    EXPECT_EQ(Stored(), "false");
    pointer.Tap(s->gameObject());
    EXPECT_TRUE(s->isOn);
    EXPECT_EQ(Stored(), "true");
    EXPECT_EQ(calls, (std::vector<std::string>{"off", "on"}));
}

TEST_F(SwitchTest, ShownAgainItReadsTheStoreAgain) {
    SettingsSwitch* s = MakeSwitch(true);
    s->gameObject()->SetActive(true);
    pointer.Frame();
    s->gameObject()->SetActive(false);
    pointer.Frame();
    // The switch still holds true from its first show, so only a fresh read on the next show can
    // turn it off.
    engine.prefs().SetString("MusicSwitch", "false");  // changed elsewhere meanwhile
    s->gameObject()->SetActive(true);
    pointer.Frame();
    EXPECT_FALSE(s->isOn);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace hb::testing
