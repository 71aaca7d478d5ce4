// Meshes drawn ahead into the sprite sheet: which are, when, and what their texels hold.
#include "platform/SpriteSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/DrawList.h"
#include "platform/SceneRenderer.h"

namespace hb {
namespace {

// An opaque square from (0, 0) to (1, 1) in local units, in `color`.
std::shared_ptr<Mesh> Square(Color color) {
    auto mesh = std::make_shared<Mesh>();
    for (Vector2 p : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}})
        mesh->vertices.push_back({{p.x, p.y, 0}, color});
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

const uint8_t* Texel(const SpriteImage& image, int x, int y) {
    return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
}

TEST(SpriteSheetTest, AMeshIsDrawnAheadOnceAskedForInTwoFramesOneAFrame) {
    const auto red = Square(Color(1, 0, 0)), blue = Square(Color(0, 0, 1));
    SpriteSheet sheet;
    sheet.BeginFrame();
    EXPECT_EQ(sheet.Find(red, 10, Color(1, 1, 1)), nullptr) << "asked once: not yet";
    EXPECT_EQ(sheet.Find(red, 10, Color(1, 1, 1)), nullptr) << "twice in one frame still once";
    EXPECT_EQ(sheet.Find(blue, 10, Color(1, 1, 1)), nullptr);
    sheet.BeginFrame();
    const Sprite* r = sheet.Find(red, 10, Color(1, 1, 1));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(sheet.Find(blue, 10, Color(1, 1, 1)), nullptr) << "one drawn a frame";
    EXPECT_EQ(sheet.Find(red, 10, Color(1, 1, 1)), r) << "drawn, it is found at once";
    EXPECT_EQ(sheet.Find(red, 10, Color(1, 1, 1, 0.3f)), r) << "the quad fades, not the sprite";
    sheet.BeginFrame();
    EXPECT_NE(sheet.Find(blue, 10, Color(1, 1, 1)), nullptr);
    EXPECT_EQ(sheet.Find(red, 10, Color(0.5f, 1, 1)), nullptr) << "another tint, another sprite";
    // A tint past white would share white's key: such a mesh keeps its triangles.
    for (int f = 0; f < 3; ++f) {
        sheet.BeginFrame();
        EXPECT_EQ(sheet.Find(red, 10, Color(1.4f, 1, 1)), nullptr) << f;
    }

    // A mesh let go and another made at its very address: the other's own sprite. (The
    // two owners below share one address on purpose.)
    Mesh storage = *red;
    const MeshPtr first(std::make_shared<int>(1), &storage);
    sheet.BeginFrame();
    sheet.Find(first, 30, Color(1, 1, 1));
    sheet.BeginFrame();
    const Sprite* redSprite = sheet.Find(first, 30, Color(1, 1, 1));
    ASSERT_NE(redSprite, nullptr);
    const int redX = redSprite->x;
    for (MeshVertex& v : storage.vertices)
        v.color = Color(0, 1, 0);
    const MeshPtr second(std::make_shared<int>(2), &storage);
    sheet.BeginFrame();
    EXPECT_EQ(sheet.Find(second, 30, Color(1, 1, 1)), nullptr) << "not the red one's";
    sheet.BeginFrame();
    const Sprite* green = sheet.Find(second, 30, Color(1, 1, 1));
    ASSERT_NE(green, nullptr);
    EXPECT_NE(green->x, redX);

    // Growing in: a new scale every frame is never drawn ahead.
    for (int f = 0; f < 10; ++f) {
        sheet.BeginFrame();
        EXPECT_EQ(sheet.Find(red, 12.0f + f, Color(1, 1, 1)), nullptr) << f;
    }
    // Too big for a sprite: asked no more, its triangles are drawn.
    sheet.BeginFrame();
    sheet.Find(red, SpriteSheet::kMaxSpriteSide, Color(1, 1, 1));
    sheet.BeginFrame();
    EXPECT_EQ(sheet.Find(red, SpriteSheet::kMaxSpriteSide, Color(1, 1, 1)), nullptr);
}

TEST(SpriteSheetTest, TexelsHoldTheTintedMeshPremultipliedWithTheOriginOnACorner) {
    // A square of half-transparent green-and-red at 10 pixels a unit, tinted.
    const auto square = Square(Color(1, 0.5f, 0, 0.5f));
    SpriteSheet sheet;
    const Color tint(0.5f, 1, 1);
    sheet.BeginFrame();
    sheet.Find(square, 10, tint);
    sheet.BeginFrame();
    const Sprite* s = sheet.Find(square, 10, tint);
    ASSERT_NE(s, nullptr);
    const SpriteImage& image = sheet.Image();
    EXPECT_GT(image.version, 0u);
    EXPECT_EQ(s->w, 2 * s->originX + 10) << "the same margin each side";
    EXPECT_GE(s->originX, 1);
    // Inside the square: red 1 * 0.5 tint * 0.5 alpha, green 0.5 * 0.5, alpha 0.5.
    const int inX = s->x + s->originX + 5, inY = s->y + s->h - 1 - (s->originY + 5);
    const uint8_t* in = Texel(image, inX, inY);
    EXPECT_NEAR(in[0], 64, 1);
    EXPECT_NEAR(in[1], 64, 1);
    EXPECT_EQ(in[2], 0);
    EXPECT_NEAR(in[3], 128, 1);
    // The margin is clear, and the square ends exactly at its edge.
    EXPECT_EQ(Texel(image, s->x, s->y)[3], 0);
    EXPECT_EQ(Texel(image, s->x + s->originX - 1, inY)[3], 0);
    EXPECT_GT(Texel(image, s->x + s->originX, inY)[3], 120);
    EXPECT_GT(Texel(image, s->x + s->originX + 9, inY)[3], 120);
    EXPECT_EQ(Texel(image, s->x + s->originX + 10, inY)[3], 0);
}

TEST(SpriteSheetTest, AFullSheetGrowsAndKeepsWhatItHolds) {
    SpriteSheet sheet;
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<Sprite> sprites;  // copies: a sprite found is good until the next call
    for (int i = 0; i < 40; ++i) {
        meshes.push_back(Square(Color(1, i / 40.0f, 0)));
        sheet.BeginFrame();
        sheet.Find(meshes.back(), 60, Color(1, 1, 1));
        sheet.BeginFrame();
        const Sprite* found = sheet.Find(meshes.back(), 60, Color(1, 1, 1));
        ASSERT_NE(found, nullptr) << i;
        sprites.push_back(*found);
    }
    const SpriteImage& image = sheet.Image();
    EXPECT_GT(image.layout, 0u) << "64-pixel sprites overflow the first picture";
    EXPECT_GE(image.width * image.height, 40 * 64 * 64);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        const uint8_t* mid = Texel(image, s.x + s.w / 2, s.y + s.h / 2);
        EXPECT_NEAR(mid[1], i / 40.0 * 255, 1) << i;
        for (size_t j = 0; j < i; ++j) {
            const Sprite& o = sprites[j];
            const bool apart = s.x >= o.x + o.w || o.x >= s.x + s.w || s.y >= o.y + o.h ||
                               o.y >= s.y + s.h;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
}

TEST(SpriteSheetTest, ASquareOnMeshBecomesOneQuadAndATurnedOneStaysTriangles) {
    const auto square = Square(Color(1, 0, 0));
    SpriteSheet sheet;
    auto draw = [&](const Matrix4& m) {
        DrawList list;
        list.sprites = &sheet;
        sheet.BeginFrame();
        AppendMeshTo(list, square, m, Color(1, 1, 1, 0.5f));
        return list;
    };
    const Matrix4 at = Matrix4::TRS({100.4f, 50.6f, 0}, {}, {20, 20, 1});
    EXPECT_LT(draw(at).vertices[0].u, kSpriteU) << "asked once: the mesh's own triangles";
    const DrawList quad = draw(at);
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_GE(quad.vertices[0].u, kSpriteU) << "drawn from the sheet";
    const Sprite* s = sheet.Find(square, 20, Color(1, 1, 1));
    ASSERT_NE(s, nullptr);
    // The origin on the nearest pixel corner, every texel on one pixel.
    EXPECT_FLOAT_EQ(quad.vertices[0].x, 100.0f - s->originX);
    EXPECT_FLOAT_EQ(quad.vertices[0].y, 51.0f - s->originY);
    EXPECT_FLOAT_EQ(quad.vertices[2].x - quad.vertices[0].x, static_cast<float>(s->w));
    EXPECT_EQ(quad.vertices[0].rgba >> 24, 128u) << "the material's alpha fades the quad";

    const Matrix4 turned = Matrix4::TRS({100, 50, 0}, {0, 0, 30}, {20, 20, 1});
    draw(turned);
    EXPECT_LT(draw(turned).vertices[0].u, kSpriteU);
    const Matrix4 squashed = Matrix4::TRS({100, 50, 0}, {}, {20, 10, 1});
    draw(squashed);
    EXPECT_LT(draw(squashed).vertices[0].u, kSpriteU);
}

}  // namespace
}  // namespace hb
