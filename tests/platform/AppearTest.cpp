// A newly shown object grows into place on screen, and only on screen: its transform stays
// where the game put it, and frames keep being drawn until it has grown.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SceneRenderer.h"

namespace hb {
namespace {

// A square of half-size 1 around the object's origin.
MeshPtr Square() {
    auto mesh = std::make_shared<Mesh>();
    for (Vector3 p : {Vector3{-1, -1, 0}, Vector3{1, -1, 0}, Vector3{1, 1, 0}, Vector3{-1, 1, 0}})
        mesh->vertices.push_back({p, {1, 1, 1, 1}});
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

class AppearTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetScreenSize(900, 1600);
        engine.SetBuildList({{"Stage", [](Scene& s) {
                                  GameObject* cam = s.CreateObject("Camera");
                                  cam->AddComponent<Camera>()->orthographicSize = 8;
                                  cam->transform().SetPosition({0, 0, -10});
                              }}});
        ASSERT_TRUE(engine.LoadSceneNow("Stage"));
        Frames(30);  // the stage itself is long settled
        piece.name = "Piece";
        const MeshPtr mesh = Square();
        piece.build = [mesh](GameObject& root) {
            root.AddComponent<MeshRenderer>()->mesh = mesh;
            // An icon off to the side grows toward the piece's centre, not its own.
            GameObject* icon = root.scene()->CreateObject("Icon", &root);
            icon->transform().SetLocalPosition({0.5f, 0, 0});
            icon->AddComponent<MeshRenderer>()->mesh = mesh;
        };
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.FrameFixed(RawInput{});
    }
    // The drawn extents in pixels: the piece's square, then the icon's.
    struct Box {
        float x0, x1;
        float width() const { return x1 - x0; }
        float centre() const { return (x0 + x1) / 2; }
    };
    std::pair<Box, Box> Drawn() {
        DrawList list;
        BuildSceneDrawList(*engine.activeScene(), nullptr, nullptr, list);
        auto box = [&](size_t first) {
            Box b{1e9f, -1e9f};
            for (size_t i = first; i < first + 4; ++i) {
                b.x0 = std::min(b.x0, list.vertices[i].x);
                b.x1 = std::max(b.x1, list.vertices[i].x);
            }
            return b;
        };
        EXPECT_EQ(list.vertices.size(), 8u);
        return {box(0), box(4)};
    }

    Engine engine;
    Prefab piece;
};

TEST_F(AppearTest, NewObjectsGrowInWithoutMovingTheirTransform) {
    GameObject* p = engine.activeScene()->Instantiate(piece, {2, 1, 0}, {});
    const Vector3 position = p->transform().localPosition();
    const Vector3 scale = p->transform().localScale();
    Frames(1);
    const auto [young, youngIcon] = Drawn();
    EXPECT_TRUE(engine.NeedsRedraw());
    Frames(static_cast<int>(kAppearSeconds * 60) + 1);
    const auto [grown, grownIcon] = Drawn();

    EXPECT_LT(young.width(), 0.9f * grown.width());
    EXPECT_GT(young.width(), 0.3f * grown.width());
    EXPECT_NEAR(young.centre(), grown.centre(), 0.01f) << "grows about its own position";
    // The icon shrinks toward the piece's centre as one with its piece.
    EXPECT_NEAR(youngIcon.width() / grownIcon.width(), young.width() / grown.width(), 1e-3f);
    EXPECT_LT(std::abs(youngIcon.centre() - young.centre()),
              std::abs(grownIcon.centre() - grown.centre()));
    EXPECT_EQ(p->transform().localPosition(), position);
    EXPECT_EQ(p->transform().localScale(), scale);

    engine.MarkDrawn();
    EXPECT_FALSE(engine.NeedsRedraw()) << "a settled scene draws nothing new";
}

TEST_F(AppearTest, ShowingAHiddenObjectGrowsItAgain) {
    GameObject* p = engine.activeScene()->Instantiate(piece, {0, 0, 0}, {});
    p->SetActive(false);
    Frames(30);
    p->SetActive(true);
    Frames(1);
    const float young = Drawn().first.width();
    Frames(30);
    EXPECT_LT(young, 0.9f * Drawn().first.width());
}

}  // namespace
}  // namespace hb
