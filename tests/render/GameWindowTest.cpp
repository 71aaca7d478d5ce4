// The game scene in a real window, through the scripted window backend: what a player sees
// at the cells of a laid-out board, and the letterbox around the portrait picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "RenderTestUtil.h"
#include "app/GameClient.h"
#include "app/ScriptRunner.h"
#include "app/WindowScriptHost.h"
#include "game/GameManager.h"
#include "platform/TestAdService.h"
#include "platform/UI.h"
#include "platform/desktop/Window.h"
#include "platform/text/Font.h"
#include "scenes/Look.h"
#include "scenes/Scenes.h"

namespace hb {
namespace {

using test::Image;
using test::Rgb;
using test::ToRgb;

TEST(GameWindowTest, RevealedBoardShowsTintedPiecesTilesAndTheLetterbox) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    Engine engine;
    engine.SetBuildList(scenes::BuildList());
    UISystem::Install(engine);

    // Wider than 9:16, so the picture has bars left and right.
    Window window;
    WindowOptions wo;
    wo.width = 720;
    wo.height = 800;
    std::string error;
    ASSERT_TRUE(window.Open(wo, &error)) << error;
    Font font;
    ASSERT_TRUE(font.LoadDefault(&error)) << error;
    GameClient client(engine, &font);
    WindowScriptHost host(window, client);

    const std::string shot = testing::TempDir() + "hexbloom-game-window.png";
    std::istringstream script(
        "pref LevelSelected int 7\n"
        "board\n"
        ". . . . . . .\n"
        ". . . . . . . .\n"
        ". . . . . . .\n"
        ". . . . . . . .\n"
        ". . . . . . .\n"
        ". . . . . . . .\n"
        " 0 1 2 3 4 5 0\n"
        "0 . 2 3 4 5 0 1\n"
        " 1 2 3 4 5 0 1\n"
        "5 4 3 2 1 0 5 4\n"
        "load SampleScene\n"
        "settle\n"
        "screenshot " +
        shot + " window\n");
    std::ostringstream out, err;
    ASSERT_EQ(RunScript(engine, script, ScriptOptions{}, out, err, &host), 0) << err.str();

    Image img;
    ASSERT_TRUE(img.Load(shot));
    const ViewportRect vp = window.Viewport();
    ASSERT_EQ(img.width, window.FramebufferWidth());
    ASSERT_GT(vp.x, 0) << "a window wider than 9:16 letterboxes left and right";

    const Rgb background = ToRgb(look::BackgroundColor());
    EXPECT_LE(img.AtBottomUp(vp.x / 2, img.height / 2).MaxDiff(background), 2);
    EXPECT_LE(img.AtBottomUp(img.width - 1 - vp.x / 2, img.height / 2).MaxDiff(background), 2);

    GameManager& game = *GameManager::instance;
    const Camera& cam = *game.cam;
    const float pixelsPerUnit = game.scale / cam.UnitsPerPixel();
    auto screenOf = [&](Vector3 world, Vector2 localOffset) {
        const Vector3 s = cam.WorldToScreenPoint(world);
        return Vector2{vp.x + s.x + localOffset.x * pixelsPerUnit,
                       vp.y + s.y + localOffset.y * pixelsPerUnit};
    };
    // Pieces show their colour multiplied by the unselected tint.
    struct Sample {
        int x, y, colour;
    };
    for (const Sample& c : {Sample{0, 0, 5}, Sample{3, 0, 2}, Sample{2, 1, 3}, Sample{6, 3, 0}}) {
        ASSERT_TRUE(game.cloneArray(c.x, c.y)) << c.x << "," << c.y;
        const Vector2 p =
            screenOf(game.cloneArray(c.x, c.y)->transform().position(), look::kFaceSamplePoint);
        const Rgb seen = img.AtBottomUp(static_cast<int>(p.x), static_cast<int>(p.y));
        const Rgb expected = ToRgb(look::PieceBaseColor(c.colour) * look::kUnselectedTint);
        EXPECT_LE(seen.MaxDiff(expected), 4)
            << "cell " << c.x << "," << c.y << " seen " << seen << " expected " << expected;
    }
    // Cells without a piece show their empty slot (the tile floor at its centre): one above
    // the heap, and the one in row 3 left by the piece that fell into the hole below it.
    Cell left{-1, 3};
    for (int x = 0; x < 7; ++x) {
        if (!game.cloneArray(x, 3)) left.x = x;
    }
    ASSERT_GE(left.x, 0) << "the hole in row 2 was filled from row 3";
    for (Cell empty : {left, Cell{4, 7}}) {
        ASSERT_FALSE(game.cloneArray(empty.x, empty.y));
        const Vector2 p = screenOf(game.tiles(empty.x, empty.y)->transform().position(), {});
        const Rgb seen = img.AtBottomUp(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_LE(seen.MaxDiff(Rgb{27, 34, 56}), 4)
            << "cell " << empty.x << "," << empty.y << " seen " << seen;
    }
    std::remove(shot.c_str());
}

// A modal dim and the test ad card reach the window's edges: in a landscape window the
// letterbox bands show what the picture's own edge shows, not the bright background.
struct MarginCase {
    const char* name;
    const char* steps;  // from a settled board
    const char* cover;  // the object that covers the picture then
};

class ModalMarginTest : public ::testing::TestWithParam<MarginCase> {};

TEST_P(ModalMarginTest, CoversTheLetterboxBands) {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
    Engine engine;
    engine.SetBuildList(scenes::BuildList());
    UISystem::Install(engine);
    engine.testAds().showCard = true;
    Window window;
    WindowOptions wo;
    wo.width = 1000;
    wo.height = 600;
    std::string error;
    ASSERT_TRUE(window.Open(wo, &error)) << error;
    Font font;
    ASSERT_TRUE(font.LoadDefault(&error)) << error;
    GameClient client(engine, &font);
    WindowScriptHost host(window, client);
    ScriptOptions options;
    UseTestAds(engine, &options);

    const std::string shot =
        testing::TempDir() + "hexbloom-margins-" + GetParam().name + ".png";
    std::istringstream script(std::string("pref LevelSelected int 7\nboard\n 2 3 4 5 . . .\n"
                                          "0 1 2 3 4 5 0 1\nload SampleScene\nsettle\n") +
                              GetParam().steps + "screenshot " + shot + " window\n");
    std::ostringstream out, err;
    ASSERT_EQ(RunScript(engine, script, options, out, err, &host), 0) << err.str();
    const GameObject* cover = engine.activeScene()->Find(GetParam().cover);
    ASSERT_TRUE(cover && cover->activeInHierarchy()) << GetParam().cover << " is not up";
    Image img;
    ASSERT_TRUE(img.Load(shot));
    const ViewportRect vp = window.Viewport();
    ASSERT_GT(vp.x, 4) << "a landscape window letterboxes left and right";
    // Low on the picture's left edge nothing but the ground and the modal's cover shows.
    const int y = vp.y + vp.height / 10;
    const Rgb inside = img.AtBottomUp(vp.x + 3, y);
    for (int x : {2, vp.x / 2, vp.x - 3, img.width - 1 - vp.x / 2}) {
        const Rgb band = img.AtBottomUp(x, y);
        EXPECT_LE(band.MaxDiff(inside), 3) << "band at x " << x << ": " << band << " edge " << inside;
    }
    EXPECT_GT(inside.MaxDiff(ToRgb(look::BackgroundColor())), 4) << "nothing covers the picture";
    std::remove(shot.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Modals, ModalMarginTest,
    ::testing::Values(MarginCase{"PauseDim", "click PauseButton\nframes 2\n", "PausePanel"},
                      MarginCase{"TestAdCard",
                                 "ad complete\ntapcell 0 0\nwait 2.5\nclick ShowAdButton\n"
                                 "frames 30\n",
                                 TestAdService::kCardName}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb
