// What every piece carries: the controller it found, its tints, its power-up icons and the
// pop effect.
#include "game/BoardFixture.h"

namespace hb::testing {
namespace {

class PieceTest : public BoardFixture {
  protected:
    void SetUp() override {
        // The base set-up has to come first, as StartGame relies on what it prepares.
        BoardFixture::SetUp();
        ySize = 2;
        // The last string is the bottom row, so its two leading zeros are the pair at (0, 0) and
        // (1, 0) that the pop test uses. The wrapper is needed because a fatal failure inside a
        // helper returns only from that helper.
        ASSERT_NO_FATAL_FAILURE(StartGame(0, {"1 2 3 1 2 3 1", "0 0 2 3 1 2 3 1"}));
        ASSERT_TRUE(Settle());
    }
};

TEST_F(PieceTest, FindsTheControllerByNameAndItsOwnRenderer) {
    MouseManager* m = MMAt(4, 1);
    EXPECT_EQ(m->gManager.get(), game);
    EXPECT_EQ(m->rend.get(), At(4, 1)->GetComponent<MeshRenderer>());
    EXPECT_TRUE(m->canMove);
    EXPECT_EQ(MouseManager::originalColour, Color(175 / 255.0f, 178 / 255.0f, 176 / 255.0f, 1));
    EXPECT_EQ(MouseManager::selectedColour, Color(1, 1, 1, 1));
}

TEST_F(PieceTest, SelectAndDeselectTintOnlyThatPiece) {
    MouseManager* a = MMAt(2, 0);
    MouseManager* b = MMAt(5, 0);
    // Taken before the selection, to show that tinting one piece leaves the colour of the others
    // alone. The selected piece gets a material of its own; the other still uses the shared one.
    const Color shared = b->rend->color();
    a->Select(At(2, 0).get());
    EXPECT_TRUE(a->isSelected);
    EXPECT_EQ(a->rend->material().color, MouseManager::selectedColour);
    EXPECT_TRUE(MouseManager::previousSelected == a);
    EXPECT_FALSE(b->rend->hasOwnMaterial());
    EXPECT_EQ(b->rend->color(), shared);

    // Deselecting any piece forgets the last selected one.
    b->Select(At(5, 0).get());
    // Set by hand, so that the check below shows Deselect clearing it.
    a->isMatch = true;
    a->Deselect();
    EXPECT_FALSE(a->isSelected);
    EXPECT_FALSE(a->isMatch);
    EXPECT_EQ(a->rend->material().color, MouseManager::originalColour);
    EXPECT_FALSE(MouseManager::previousSelected);
}

TEST_F(PieceTest, DeselectResetsThePowerUpCheckOnlyOnPowerUpPieces) {
    MouseManager* plain = MMAt(2, 0);
    MouseManager* charged = MMAt(3, 0);
    charged->RandomPowerUp();
    // Both pieces start with the flag set, so the only difference between them is the power-up
    // drawn above.
    plain->pwrupChecked = charged->pwrupChecked = true;
    plain->Deselect();
    charged->Deselect();
    EXPECT_TRUE(plain->pwrupChecked);
    EXPECT_FALSE(charged->pwrupChecked);
}

class PowerUpDrawTest : public PieceTest, public ::testing::WithParamInterface<int> {};

TEST_P(PowerUpDrawTest, ShowsExactlyTheDrawnIcon) {
    MouseManager* m = MMAt(4, 0);
    // Queues the value for the next random draw, which fixes the icon that RandomPowerUp picks.
    engine.random().Queue(GetParam());
    m->RandomPowerUp();
    EXPECT_TRUE(m->powerupActive);
    const std::vector<GameObject*> icons{m->shuffleIcon.get(), m->lightningIcon.get(),
                                         m->destroyIcon.get()};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(icons[static_cast<size_t>(i)]->activeSelf(), i == GetParam());
    // The drawn icon left the candidates; the list is never emptied, only appended to.
    ASSERT_EQ(m->powerups.size(), 2u);
    EXPECT_EQ(std::count(m->powerups.begin(), m->powerups.end(),
                         Ref<GameObject>(icons[static_cast<size_t>(GetParam())])),
              0);
    // The call appends all three icons to the two that were left, giving five entries, with those
    // two now in the list twice.
    m->ListOfPwrUps();
    EXPECT_EQ(m->powerups.size(), 5u);
}

// The draw's value picks the icon in this order.
std::string IconName(const ::testing::TestParamInfo<int>& info) {
    // Must stay in the order of the icons vector in the test above, since the parameter indexes
    // both.
    const char* names[] = {"Shuffle", "Lightning", "Destroy"};
    return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(Icons, PowerUpDrawTest, ::testing::Values(0, 1, 2), IconName);

TEST_F(PieceTest, PopEffectPlaysWhereThePieceWasAndGoesThreeSecondsLater) {
    // Read before the pop, because the piece is gone afterwards.
    const Vector3 where = At(0, 0)->transform().position();
    Tap(0, 0);
    // The pointer stays down here, so the effects are looked up in the frame of the pop.
    Press(1, 0);  // pop the pair
    std::vector<GameObject*> effects;
    for (const auto& o : engine.activeScene()->objects()) {
        if (o->GetComponent<ParticleSystem>()) effects.push_back(o.get());
    }
    ASSERT_EQ(effects.size(), 2u);
    // One effect per popped piece, and without a parent, so removing the piece does not take its
    // effect along.
    EXPECT_EQ(effects[0]->transform().parent(), nullptr);
    EXPECT_NEAR(effects[0]->transform().position().x, where.x, 1e-5f);
    EXPECT_NEAR(effects[0]->transform().position().y, where.y, 1e-5f);
    EXPECT_GT(effects[0]->GetComponent<ParticleSystem>()->aliveCount(), 0);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    const Ref<GameObject> effect = effects[0];
    Release();
    // The release takes one frame, so 1 + 178 = 179. The next is frame 180, three seconds at 60
    // frames a second.
    Frames(178);  // 179 frames after the pop
    EXPECT_TRUE(effect);
    Frame();
    EXPECT_FALSE(effect);
}

}  // namespace
}  // namespace hb::testing
