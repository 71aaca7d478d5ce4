// Escape in the game pauses and resumes through the pause control; on the end-of-game panel
// it goes to the menu, as that panel's menu button does.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "scenes/Scenes.h"

namespace hb::testing {
namespace {

RawInput Escape() {
    RawInput in;
    in.keys = {{Key::Escape, false}};
    return in;
}

TEST(GameKeysTest, EscapePausesResumesAndLeavesTheEndPanel) {
    Engine engine;
    engine.log().echoToStderr = false;
    engine.SetFixedStep(1.0 / 60.0);
    engine.SetBuildList(scenes::BuildList());
    UISystem::Install(engine);
    ASSERT_TRUE(engine.LoadSceneNow("SampleScene"));
    for (int i = 0; i < 120; ++i)
        engine.FrameFixed({});
    GUIManager* gui = GUIManager::instance.get();
    GameManager* game = GameManager::instance.get();
    ASSERT_TRUE(gui && game);
    ASSERT_FALSE(game->isMoving);

    engine.FrameFixed(Escape());
    EXPECT_TRUE(gui->pauseText->activeSelf());
    EXPECT_TRUE(game->isMoving);
    engine.FrameFixed(Escape());
    EXPECT_FALSE(gui->pauseText->activeSelf());
    EXPECT_FALSE(game->isMoving);

    gui->GameOverPanel();
    engine.FrameFixed(Escape());  // the load happens at the end of this frame
    engine.FrameFixed({});
    EXPECT_EQ(engine.activeScene()->name(), "MenuScreen");
}

}  // namespace
}  // namespace hb::testing
