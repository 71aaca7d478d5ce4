// The game scene's feedback layer on the real scene: what it shows matches the rules, it
// shows a press in the frame of the press, and it never changes the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScriptTestUtil.h"
#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "pieces/MouseManager.h"
#include "platform/DrawDamage.h"
#include "platform/Scene.h"
#include "platform/SceneRenderer.h"
#include "platform/text/Font.h"
#include "scenes/Feedback.h"
#include "scenes/FeedbackEffects.h"
#include "scenes/Look.h"

namespace hb::testing {
namespace {

class FeedbackTest : public ::testing::Test {
  protected:
    void Script(const std::string& text) {
        const ScriptWorld::Result r = world.Run(text);
        ASSERT_EQ(r.rc, 0) << r.err << r.out;
    }
    scenes::Feedback* Effects() const {
        GameObject* o = world.engine.activeScene()->Find("BoardEffects");
        return o ? o->GetComponent<scenes::Feedback>() : nullptr;
    }
    GameManager* Game() const { return GameManager::instance.get(); }
    GameObject* PieceAt(int x, int y) const { return Game()->cloneArray(x, y).get(); }
    Vector2 ScreenOf(int x, int y) const {
        const Vector3 p = Game()->cam->WorldToScreenPoint(PieceAt(x, y)->transform().position());
        return {p.x, p.y};
    }
    void Frame(bool held, Vector2 at) {
        RawInput raw;
        raw.mouseHeld = held;
        raw.mouseX = at.x;
        raw.mouseY = at.y;
        world.engine.FrameFixed(raw);
    }

    ScriptWorld world;
};

// The value beside a selected group is what popping it adds to the score.
struct GroupCase {
    const char* name;
    const char* board;  // top row first
    int value;
};

class PopValueTest : public FeedbackTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(PopValueTest, ShownValueIsWhatThePopScores) {
    const GroupCase& c = GetParam();
    Script(std::string("pref LevelSelected int 7\nboard\n") + c.board +
           "load SampleScene\nsettle\ntapcell 0 0\n");
    ASSERT_NE(Effects(), nullptr);
    EXPECT_EQ(Effects()->ShownPopValue(), c.value);
    Script("tapcell 0 0\n");
    EXPECT_EQ(GUIManager::instance->score, c.value);
    EXPECT_EQ(Effects()->ShownPopValue(), 0);
    EXPECT_EQ(Effects()->LivePopLabels(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PopValueTest,
    ::testing::Values(
        GroupCase{"Three", "0 0 0 1 2 1 2 1\n", 600}, GroupCase{"Five", "0 0 0 0 0 1 2 1\n", 1250},
        GroupCase{"Ten", "1 2 1 2 1 2 1 2\n0 0 1 2 1 2 1\n0 0 0 0 0 0 0 0\n", 2950},
        GroupCase{"Fifteen", "1 2 1 2 1 2 1 2\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n", 3950},
        GroupCase{"TwentyThree", "1 2 1 2 1 2 1\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n",
                  10550}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackTest, APopThatEmptiesTheBoardShowsTheBoardClearBonus) {
    Script(
        "pref LevelSelected int 7\nboard\n0 0 0 0 0 0 0 0\nload SampleScene\nsettle\n"
        "tapcell 0 0\ntapcell 0 0\n");
    EXPECT_EQ(Effects()->LivePopLabels(), 2);  // the pop's points and the big +3000
    // A pop that leaves pieces shows its points only.
    Script(
        "board\n1 2 1 2 1 2 1\n0 0 0 1 2 1 2 1\nload SampleScene\nsettle\n"
        "tapcell 0 0\ntapcell 0 0\n");
    EXPECT_EQ(Effects()->LivePopLabels(), 1);
}

TEST_F(FeedbackTest, APressShowsItsSelectionAndItsPopInTheFrameOfThePress) {
    Script(
        "pref LevelSelected int 7\nboard\n1 2 1 2 1 2 1\n0 0 0 1 2 1 2 1\n"
        "load SampleScene\nsettle\n");
    const Vector2 at = ScreenOf(0, 0);
    world.engine.MarkDrawn();
    Frame(true, at);  // down: nothing waits for the release
    EXPECT_TRUE(PieceAt(0, 0)->GetComponent<MouseManager>()->isSelected);
    EXPECT_EQ(PieceAt(0, 0)->GetComponent<MeshRenderer>()->color(), MouseManager::selectedColour);
    EXPECT_EQ(Effects()->ShownPopValue(), 600);
    EXPECT_TRUE(world.engine.NeedsRedraw());
    Frame(false, at);
    world.engine.MarkDrawn();
    Frame(true, at);
    EXPECT_EQ(PieceAt(0, 0), nullptr);  // popped, and gone when the frame ended
    EXPECT_EQ(Effects()->LivePopLabels(), 1);
    EXPECT_TRUE(world.engine.NeedsRedraw());
}

TEST_F(FeedbackTest, APulsingSelectionRedrawsASmallRectangleAndARestingBoardNothing) {
    Script(
        "pref LevelSelected int 7\nboard\n1 2 1 2 1 2 1\n0 0 0 1 2 1 2 1\n"
        "load SampleScene\nsettle\nwait 0.5\n");  // past the pieces growing in
    EXPECT_EQ(Effects()->Bounds().width, 0);
    world.engine.MarkDrawn();
    Frame(false, {1, 1});
    EXPECT_FALSE(world.engine.NeedsRedraw()) << "the effects woke a resting board";

    Script("tapcell 0 0\nframes 3\n");
    // The pulse moves on, thirty steps a second: every other frame at sixty.
    int redraws = 0;
    for (int i = 0; i < 12; ++i) {
        world.engine.MarkDrawn();
        Frame(false, {1, 1});
        redraws += world.engine.NeedsRedraw();
    }
    EXPECT_GE(redraws, 5);
    EXPECT_LE(redraws, 7);
    const Rect r = Effects()->Bounds();
    const float screen =
        static_cast<float>(world.engine.screenWidth() * world.engine.screenHeight());
    EXPECT_GT(r.width * r.height, 0);
    EXPECT_LT(r.width * r.height, 0.06f * screen);
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(r.Contains(ScreenOf(x, 0))) << "piece " << x;
}

// With motion off a selection fades in and then holds still (no redraws once it is in),
// and a pop leaves a fading disc where each piece was instead of flying shards; the rules
// play out exactly as with motion.
TEST_F(FeedbackTest, WithoutMotionTheSelectionHoldsStillAndAPopFades) {
    Script(
        "pref LevelSelected int 7\npref MotionSwitch str false\nboard\n1 2 1 2 1 2 1\n"
        "0 0 0 1 2 1 2 1\nload SampleScene\nsettle\nwait 0.5\ntapcell 0 0\nframes 3\n");
    int fading = 0;
    for (int i = 0; i < 6; ++i) {
        world.engine.MarkDrawn();
        Frame(false, {1, 1});
        fading += world.engine.NeedsRedraw();
    }
    EXPECT_GT(fading, 0) << "the outline did not fade in";
    Script("wait 0.3\n");
    for (int i = 0; i < 12; ++i) {
        world.engine.MarkDrawn();
        Frame(false, {1, 1});
        EXPECT_FALSE(world.engine.NeedsRedraw()) << "frame " << i << ": the outline moved";
    }
    EXPECT_GT(Effects()->Bounds().width, 0);  // still shown

    Script("tapcell 0 0\n");
    int discs = 0, shards = 0;
    for (const auto& o : world.engine.activeScene()->objects()) {
        if (o->name.rfind("PopEffect", 0) != 0 || o->destroyRequested()) continue;
        shards += o->GetComponent<ParticleSystem>() != nullptr;
        discs += o->GetComponent<MeshRenderer>() != nullptr;
    }
    EXPECT_EQ(shards, 0);
    EXPECT_EQ(discs, 3);
    Script("settle\nexpect /hud/blocks 3\nexpect /game/rows/9 \"1 2 1 1 2 1 2 1\"\n");
}

TEST_F(FeedbackTest, ALoneTapWobblesWithoutTouchingThePiece) {
    Script(
        "pref LevelSelected int 7\nboard\n3 4 3 4 3 4 3\n0 0 0 1 2 1 2 1\n"
        "load SampleScene\nsettle\n");
    GameObject* lone = PieceAt(4, 0);
    const Vector3 pos = lone->transform().localPosition();
    const Vector3 rot = lone->transform().localEulerAngles();
    const Color tint = lone->GetComponent<MeshRenderer>()->color();
    Script("tapcell 4 0\n");
    EXPECT_TRUE(Effects()->Wobbling());
    Script("frames 8\n");
    EXPECT_EQ(lone->transform().localPosition(), pos);
    EXPECT_EQ(lone->transform().localEulerAngles(), rot);
    EXPECT_EQ(lone->GetComponent<MeshRenderer>()->color(), tint);
    Script("wait 0.4\n");
    EXPECT_FALSE(Effects()->Wobbling());
    // A tap the board ignores (a selection, not a lone piece) does not wobble.
    Script("tapcell 0 0\n");
    EXPECT_FALSE(Effects()->Wobbling());
}

TEST_F(FeedbackTest, AHoveringMouseLightsThePieceOrTheControlUnderIt) {
    Script(
        "pref LevelSelected int 7\nboard\n3 4 3 4 3 4 3\n0 0 0 1 2 1 2 1\n"
        "load SampleScene\nsettle\n");
    const auto* veil =
        world.engine.activeScene()->Find("HoverVeil")->GetComponent<scenes::HoverVeil>();
    const Vector2 piece = ScreenOf(4, 0);
    Frame(false, piece + Vector2{1, 0});
    Frame(false, piece);
    EXPECT_TRUE(Effects()->HoveringPiece());
    EXPECT_FALSE(veil->shown);
    // A finger that lifted leaves the pointer there: no hover until it moves unpressed.
    Frame(true, piece);
    Frame(false, piece);
    EXPECT_FALSE(Effects()->HoveringPiece());
    const Vector2 pause = world.engine.activeScene()
                              ->Find("PauseButton")
                              ->GetComponent<RectTransform>()
                              ->screenRect()
                              .center();
    Frame(false, pause);
    EXPECT_TRUE(veil->shown);
    EXPECT_FALSE(Effects()->HoveringPiece());
}

// The same game with and without the feedback layer: the same state, byte for byte.
// A lone piece wobbling at one end of the board and a selection breathing at the other are
// two things on screen: a frame redraws the two small areas, not one box round both.
TEST_F(FeedbackTest, EffectsFarApartRedrawApart) {
    Font font;
    std::string error;
    if (!font.LoadDefault(&error)) GTEST_SKIP() << error;
    Script(
        "pref LevelSelected int 7\nboard\n0 1 2 1 2 1 2\n1 2 1 2 3 3 3 2\n"
        "load SampleScene\nsettle\nwait 0.5\ntapcell 0 1\ntapcell 4 0\n");
    ASSERT_GT(Effects()->ShownPopValue(), 0);
    DrawList before, after;
    BuildSceneDrawList(*world.engine.activeScene(), nullptr, &font, before);
    Script("frames 2\n");
    BuildSceneDrawList(*world.engine.activeScene(), nullptr, &font, after);

    std::vector<PixelRect> rects;
    ASSERT_TRUE(FindDamage(before, after, 4, &rects));
    ASSERT_FALSE(rects.empty());
    PixelRect around = rects[0];
    long area = 0;
    std::string shown;
    for (const PixelRect& r : rects) {
        around = {std::min(around.x0, r.x0), std::min(around.y0, r.y0), std::max(around.x1, r.x1),
                  std::max(around.y1, r.y1)};
        area += r.Area();
        shown += " (" + std::to_string(r.x0) + "," + std::to_string(r.y0) + ")-(" +
                 std::to_string(r.x1) + "," + std::to_string(r.y1) + ")";
    }
    EXPECT_GE(rects.size(), 2u) << shown;
    EXPECT_LT(area, around.Area() / 2) << "one box round the wobble and the selection:" << shown;
}

// A pop's points rise over pieces of every colour: on their pill, laid over any piece's
// face (unselected, or lit as a selection), they keep 4.5:1 for their first half-second,
// from the first frame on, and only then fade.
TEST(PopPointsLookTest, ReadOnEveryPieceForTheirFirstHalfSecond) {
    auto over = [](Color top, Color under) {
        return Color(top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
                     top.b * top.a + under.b * (1 - top.a), 1);
    };
    constexpr float kLife = 0.9f;
    for (int i = 0; i < look::PieceColorCount(); ++i) {
        const Color base = look::PieceBaseColor(i);
        const Color lit{std::min(base.r, 1.0f), std::min(base.g, 1.0f), std::min(base.b, 1.0f), 1};
        for (const Color face : {look::PieceColor(i), lit}) {
            for (int step = 0; step <= 10; ++step) {
                const float age = scenes::PopLabels::kSolidSeconds * static_cast<float>(step) / 10;
                const scenes::PopLabels::PointsLook l = scenes::PopLabels::LookAt(age, kLife);
                const Color ground = over(l.ground, face);
                EXPECT_GE(look::ContrastRatio(over(l.text, ground), ground), 4.5f)
                    << "colour " << i << " at " << age << " s";
            }
        }
    }
    EXPECT_LT(scenes::PopLabels::LookAt(0.85f, kLife).text.a, 0.25f);
    EXPECT_EQ(scenes::PopLabels::LookAt(kLife, kLife).text.a, 0.0f);
}

TEST(FeedbackOffTest, EffectsLeaveTheGameAsItIs) {
    const std::string setUp = "pref LevelSelected int 3\nload SampleScene\n";
    const std::string play =
        "settle\ntapcell 0 0\ntapcell 3 4\ntapcell 3 4\nsettle\ntapcell 5 2\ntapcell 5 2\n"
        "frames 30\ntapcell 1 7\nwait 3\ntapcell 2 2\ntapcell 2 2\nsettle\nwait 2.5\ndump\n"
        // A new board draws its colours from the rules' source: any draw taken from it by
        // the effects would show here.
        "load SampleScene\nsettle\ndump /game/rows\n";
    std::string dumps[2];
    for (int off = 0; off < 2; ++off) {
        ScriptWorld world;
        ASSERT_EQ(world.Run(setUp, 7).rc, 0);
        if (off) world.engine.activeScene()->Find("BoardEffects")->SetActive(false);
        const ScriptWorld::Result r = world.Run(play, 7);
        ASSERT_NE(r.rc, 2) << r.err;
        dumps[off] = r.out;
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
}  // namespace hb::testing
