// The game scene's HUD as the player meets it: its controls through the pointer, modal
// panels, touch-target sizes and text that fits, and the menu's mode list.
#include <algorithm>

#include "HudTestUtil.h"
#include "platform/text/Font.h"

namespace hb::testing {
namespace {

// Click goes through the pointer and needs a control that is shown, while the inherited Find also
// returns hidden objects. Tests that use Click therefore also prove that the control can be
// reached at that moment.
class HudControlsTest : public HudSceneTest {
  protected:
    // ASSERT_NE returns from Click alone, so after a missing control the calling test runs on with
    // the failure recorded under the control's name.
    void Click(const std::string& name) {
        GameObject* o = engine.activeScene()->Find(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        pointer.Tap(o);
    }
    // The start value of 1 equals none of the levels the tests expect, so a GetFloat that fails
    // without writing cannot pass for 0.
    float Db(const char* name) {
        float db = 1;
        EXPECT_TRUE(engine.mixer().GetFloat(name, &db)) << name;
        return db;
    }
};

// No preference is stored before the scene loads, so both "true" strings must have been written
// while the scene started. The switches are kept as strings, not as integers.
TEST_F(HudControlsTest, SceneStartAppliesTheFirstRunAudioSetUp) {
    EXPECT_EQ(prefs().GetString("MusicSwitch"), "true");
    EXPECT_EQ(prefs().GetString("SoundsSwitch"), "true");
    EXPECT_EQ(Db("Music"), 0.0f);
    EXPECT_EQ(Db("Effects2"), 0.0f);
}

// Pausing holds the board through isMoving, which goes true with the panel and false again on
// resume. Both ways out are tried: a second press of the pause control and the resume button.
TEST_F(HudControlsTest, PauseControlPausesAndResumesWithAClick) {
    Click("PauseButton");
    EXPECT_TRUE(gui->pauseText->activeSelf());
    EXPECT_TRUE(game->isMoving);
    EXPECT_EQ(gui->highscoreText->text, "00000");
    // The pause control stays in front of the pause panel.
    Click("PauseButton");
    EXPECT_FALSE(gui->pauseText->activeSelf());
    EXPECT_FALSE(game->isMoving);
    Click("PauseButton");
    Click("ResumeButton");
    EXPECT_FALSE(gui->pauseText->activeSelf());
    EXPECT_FALSE(game->isMoving);
    // The clicks are pause, pause, pause and resume, and each plays the sound once: 4.
    EXPECT_EQ(engine.audio().PlayCount("selectButtonSFX"), 4);
}

TEST_F(HudControlsTest, SwitchesOnThePausePanelDriveTheMixerAndTheStore) {
    Click("PauseButton");
    Click("MusicToggle");
    EXPECT_EQ(prefs().GetString("MusicSwitch"), "false");
    // An "off" switch takes its mixer parameter down to about -92.1, and "on" brings it back to 0.
    // The result is compared with a tolerance.
    EXPECT_NEAR(Db("Music"), -92.1034f, 1e-3f);
    // Music and effects are separate: switching the music off must leave the effects at full
    // level. The sounds switch below moves two parameters together, Effects and Effects2.
    EXPECT_EQ(Db("Effects"), 0.0f);
    Click("SoundsToggle");
    EXPECT_EQ(prefs().GetString("SoundsSwitch"), "false");
    EXPECT_NEAR(Db("Effects"), -92.1034f, 1e-3f);
    EXPECT_NEAR(Db("Effects2"), -92.1034f, 1e-3f);
    Click("MusicToggle");
    EXPECT_EQ(prefs().GetString("MusicSwitch"), "true");
    EXPECT_EQ(Db("Music"), 0.0f);
}

TEST_F(HudControlsTest, GameOverPanelBlocksThePauseControlAndLeadsOut) {
    // The position is taken before the panel opens, so the later tap hits the same spot on the
    // screen whatever lies in front of it.
    const Vector2 pause = Pointer::Centre(Find("PauseButton"));
    gui->score = 800;
    gui->GameOverPanel();
    EXPECT_EQ(gui->finalScoreText->text, "score: 800");
    // The panel in front has to swallow this tap. If it got through to the pause control, the
    // pause panel would open and isMoving would turn true.
    pointer.Tap(pause);
    EXPECT_FALSE(gui->pauseText->activeSelf());
    EXPECT_FALSE(game->isMoving);
    Click("RestartButton");
    EXPECT_EQ(engine.activeScene()->name(), "SampleScene");
    // 800 beats the best of 0 that scene start created, so it is in the store by the time the next
    // scene is active.
    EXPECT_EQ(prefs().GetInt("HighScore0"), 800);
}

// With no ad ready the show button cannot be used, but the menu button beside it still leaves the
// scene, so a player without an ad is not stuck on the offer.
TEST_F(HudControlsTest, AdOfferWaitsForItsAdButNeverTrapsThePlayer) {
    gui->ADPanel();
    auto* show = Find("ShowAdButton")->GetComponent<Button>();
    EXPECT_FALSE(show->interactable);
    int clicked = 0;
    // The test adds a listener of its own to see that a tap on a button that is not interactable
    // calls no listener, rather than judging only by the scene staying the same.
    show->AddListener([&] { ++clicked; });
    Click("ShowAdButton");
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(engine.activeScene()->name(), "HudTest");
    Click("AdMenuButton");
    EXPECT_EQ(engine.activeScene()->name(), "MenuScreen");
}

// SampleScene is an empty stub in the fixture's build list, so this checks which scene is loaded
// and nothing inside it.
TEST_F(HudControlsTest, AdOfferRestartStartsANewGame) {
    gui->ADPanel();
    Click("AdRestartButton");
    EXPECT_EQ(engine.activeScene()->name(), "SampleScene");
}

// Every control of every panel, shown one panel at a time.
std::vector<UIGraphic*> Controls(Scene& scene) {
    // The scene's object list includes the objects of closed panels, so the controls are collected
    // without opening anything.
    std::vector<UIGraphic*> out;
    for (const auto& o : scene.objects()) {
        if (auto* b = o->GetComponent<Button>()) out.push_back(b);
        if (auto* s = o->GetComponent<SettingsSwitch>()) out.push_back(s);
    }
    return out;
}

TEST_F(HudControlsTest, TouchTargetsAreAtLeast48DpTall) {
    // On a 9:16 phone 1 dp is about a 640th of the screen height: 2.5 canvas units.
    // Pause, resume, two switches, restart and menu three times, and the show-ad control.
    const auto controls = Controls(*engine.activeScene());
    // The sum is 1 + 1 + 2 + 3 x 2 + 1 = 11. The count is checked first because a control missing
    // from the list would otherwise go unmeasured without a failure.
    ASSERT_EQ(controls.size(), 11u);
    for (UIGraphic* c : controls) {
        const auto* rt = c->gameObject()->GetComponent<RectTransform>();
        // 48 dp x 2.5 = 120 canvas units. rect() is used here because the limit is in canvas
        // units, not in screen pixels.
        EXPECT_GE(rt->rect().height, 120.0f) << c->gameObject()->name;
        EXPECT_GE(rt->rect().width, 120.0f) << c->gameObject()->name;
    }
}

TEST_F(HudControlsTest, HudKeepsToTheTopAndInsideTheScreen) {
    for (auto* panel : {gui->scorePanel.get(), gui->countPanel.get(), gui->timePanel.get(),
                        gui->progPanel.get(), Find("PauseButton")}) {
        const Rect r = panel->GetComponent<RectTransform>()->screenRect();
        // y grows upwards, so r.y is the lower edge: 0.7 x 1600 = 1120 keeps the whole panel in
        // the top 30 percent of a 900 by 1600 screen. Panels hidden outside their mode are
        // measured too.
        EXPECT_GE(r.y, 0.7f * 1600) << panel->name;
        EXPECT_GE(r.x, 0) << panel->name;
        EXPECT_LE(r.xMax(), 900) << panel->name;
        EXPECT_LE(r.yMax(), 1600) << panel->name;
    }
    // The pause control and the mode panel do not overlap.
    const Rect a = gui->countPanel->GetComponent<RectTransform>()->screenRect();
    const Rect b = Find("PauseButton")->GetComponent<RectTransform>()->screenRect();
    // The count panel lies left of the pause control, so comparing its right edge with the
    // control's left edge is enough. The strict comparison also demands a gap.
    EXPECT_LT(a.xMax(), b.x);
}

TEST_F(HudControlsTest, ModalCardsLeaveTheHudPanelsWhole) {
    // A card in front of a HUD panel would cut its dimmed text through the middle.
    for (const char* card : {"PauseCard", "GameOverCard", "AdCard"}) {
        const Rect c = Find(card)->GetComponent<RectTransform>()->screenRect();
        for (auto* panel : {gui->scorePanel.get(), gui->countPanel.get(), gui->timePanel.get(),
                            gui->progPanel.get()}) {
            const Rect r = panel->GetComponent<RectTransform>()->screenRect();
            // With y growing upwards, the card's top edge must not pass the panel's bottom edge.
            // Touching edges are allowed.
            EXPECT_LE(c.yMax(), r.y) << card << " over " << panel->name;
        }
        EXPECT_GE(c.y, 0) << card;
    }
}

TEST_F(HudControlsTest, ModalPanelsOpenWithABackdropOverTheWholeScreen) {
    for (auto* panel : {gui->gameOverPanel.get(), gui->adPanel.get()}) {
        ASSERT_GT(panel->transform().childCount(), 0);
        // The backdrop has to be the first child so that the panel's other children come after it.
        // It also has to be a raycast target, or taps beside the card would not stop at it.
        GameObject* first = panel->transform().GetChild(0)->gameObject();
        auto* img = first->GetComponent<Image>();
        ASSERT_NE(img, nullptr) << panel->name;
        EXPECT_TRUE(img->raycastTarget);
        const Rect r = first->GetComponent<RectTransform>()->screenRect();
        // The rectangle is upright, so holding two opposite corners of the screen means holding
        // all of it.
        EXPECT_TRUE(r.Contains({0, 0}) && r.Contains({900, 1600})) << panel->name;
    }
}

// The longest text each label shows in play.
struct LabelText {
    // The name of the object that carries the Text, as Find looks it up.
    const char* label;
    const char* text;
};
// A label may be listed more than once when different texts could be its widest or tallest. Each
// entry is fitted on its own, and entries with a line break also test the height.
constexpr LabelText kLongestTexts[] = {
    {"ScoreText", "score: 9999999"},       {"CountText", "moves left: 30"},
    {"CountScoreText", "score: 9999999"},  {"TimerText", "time: -1s"},
    {"TimedScoreText", "score: 9999999"},  {"ProMinScoreText", "level 12: 300000"},
    {"ProMinScoreText", "to win: 345000"}, {"ProgScoreText", "score: 9999999"},
    {"HighscoreText", "9999999"},          {"GameOverText", "board clear\n+3000"},
    {"GameOverText", "new highscore!"},    {"GameOverAdText", "no more moves"},
    {"AdText", "15 MORE SECONDS"},         {"AdText", "ADD POWER-UP"},
    {"ResumeButtonLabel", "resume"},       {"RestartButtonLabel", "play again"},
    {"MusicToggleLabel", "music"},
};

class HudTextFitTest : public HudSceneTest, public ::testing::WithParamInterface<Vector2> {};

TEST_P(HudTextFitTest, LongestTextsStayLegibleOnEveryPhoneSize) {
    Font font;
    std::string error;
    // Without a default font nothing can be measured, so the test is skipped instead of failing.
    if (!font.LoadDefault(&error)) GTEST_SKIP() << error;
    const Vector2 screen = GetParam();
    engine.SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // The new screen size reaches the rectangles only through a layout pass. Without it the loop
    // would measure those of the previous size.
    Canvas::LayoutAll(*engine.activeScene());
    const float scale = screen.x / 900.0f;
    for (const LabelText& l : kLongestTexts) {
        auto* text = Find(l.label)->GetComponent<Text>();
        const Rect r = text->gameObject()->GetComponent<RectTransform>()->screenRect();
        // Font sizes are in canvas units on a canvas 900 wide. On a 540 pixel screen the scale is
        // 0.6, so size 56 prefers 33.6 pixels and may shrink to floor(26.88) = 26.
        const float preferred = text->fontSize * scale;
        const float fitted = font.FitSize(l.text, r.width, r.height, preferred);
        // FitSize shrinks what does not fit; the layout leaves room enough that nothing
        // has to shrink by more than a fifth.
        EXPECT_GE(fitted, std::floor(preferred * 0.8f)) << l.label << ": " << l.text;
        // An absolute limit for small labels: size 28 on the 540 pixel screen would pass the
        // relative check at 13, but not this one.
        EXPECT_GE(fitted, 14.0f) << l.label;
    }
}

// All four sizes are 9:16, so a scale taken from the width also holds for the height.
INSTANTIATE_TEST_SUITE_P(Phones, HudTextFitTest,
                         ::testing::Values(Vector2{540, 960}, Vector2{720, 1280},
                                           Vector2{1080, 1920}, Vector2{1440, 2560}),
                         [](const auto& info) {
                             // The casts keep decimal points out of the name, since gtest accepts
                             // only letters, digits and underscores: 540 by 960 becomes "540x960".
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
}  // namespace hb::testing
