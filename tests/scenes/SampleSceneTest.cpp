// What the game scene's templates give every piece.
#include <gtest/gtest.h>

#include <set>

#include "game/GameManager.h"
#include "pieces/MouseManager.h"
#include "platform/Components.h"
#include "platform/UI.h"
#include "prefs/Prefs.h"
#include "scenes/Scenes.h"

namespace hb {
namespace {

const Mesh* MeshOf(const Ref<GameObject>& icon) {
    return icon->GetComponent<MeshRenderer>()->mesh.get();
}

// Every piece carries all three power-up icons, hidden until it holds one: one mesh per
// icon kind shared by every piece of every colour, or a full board holds hundreds of
// copies of the same shapes.
TEST(SampleSceneTest, PowerUpIconMeshesAreSharedByEveryPiece) {
    Engine engine;
    engine.SetBuildList(scenes::BuildList());
    UISystem::Install(engine);
    engine.SetFixedStep(1.0 / 60.0);
    prefs::SetLevelSelected(7);  // six colours
    ASSERT_TRUE(engine.LoadSceneNow(scenes::kSampleScene));
    for (int i = 0; i < 200; ++i)
        engine.FrameFixed(RawInput{});

    std::set<const Mesh*> shuffle, lightning, destroy;
    int pieces = 0;
    const GameManager& game = *GameManager::instance;
    for (int y = 0; y < game.ySize; ++y) {
        for (int x = 0; x < 8; ++x) {  // the widest row
            const auto piece = game.cloneArray(x, y);
            if (!piece) continue;
            const MouseManager* m = GameManager::MM(piece);
            shuffle.insert(MeshOf(m->shuffleIcon));
            lightning.insert(MeshOf(m->lightningIcon));
            destroy.insert(MeshOf(m->destroyIcon));
            ++pieces;
        }
    }
    ASSERT_GT(pieces, 40);
    EXPECT_EQ(shuffle.size(), 1u);
    EXPECT_EQ(lightning.size(), 1u);
    EXPECT_EQ(destroy.size(), 1u);
    EXPECT_NE(*shuffle.begin(), *lightning.begin());
    EXPECT_NE(*lightning.begin(), *destroy.begin());
}

}  // namespace
}  // namespace hb
