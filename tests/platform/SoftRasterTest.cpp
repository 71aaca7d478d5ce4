// Drawing meshes without a GPU (the icon, sprites): coverage, blending and the row order.
#include "platform/SoftRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace hb {
namespace {

// An axis-aligned rectangle of one colour as two triangles.
Mesh Rect(float x0, float y0, float x1, float y1, Color c) {
    Mesh m;
    m.vertices = {{{x0, y0, 0}, c}, {{x1, y0, 0}, c}, {{x1, y1, 0}, c}, {{x0, y1, 0}, c}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

std::vector<int> Pixel(const std::vector<uint8_t>& rgba, int width, int x, int row) {
    const size_t i =
        (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

TEST(SoftCanvas, CoversBlendsAndSmoothsEdges) {
    SoftCanvas canvas(4, 4, 4);
    // Opaque red over the bottom half, y up: the lower two rows of the picture.
    canvas.DrawMesh(Rect(0, 0, 4, 2, Color(1, 0, 0, 1)), 1, {0, 0});
    // Half-transparent blue over the left half, through a tint and a scale and offset.
    canvas.DrawMesh(Rect(0, 0, 1, 2, Color(0, 0, 1, 1)), 2, {0, 0}, Color(1, 1, 1, 0.5f));
    // An edge through the middle of column 3 of the top row.
    canvas.DrawMesh(Rect(0, 0, 1.5f, 1, Color(0, 1, 0, 1)), 1, {2, 3});
    const std::vector<uint8_t> px = canvas.Rgba8();
    ASSERT_EQ(px.size(), 4u * 4 * 4);

    EXPECT_EQ(Pixel(px, 4, 3, 3), (std::vector<int>{255, 0, 0, 255})) << "bottom right: red";
    EXPECT_EQ(Pixel(px, 4, 0, 3), (std::vector<int>{128, 0, 128, 255})) << "blue over red";
    EXPECT_EQ(Pixel(px, 4, 0, 1), (std::vector<int>{0, 0, 255, 128})) << "blue over nothing";
    EXPECT_EQ(Pixel(px, 4, 3, 1)[3], 0) << "nothing drawn stays transparent";
    EXPECT_EQ(Pixel(px, 4, 2, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(px, 4, 3, 0), (std::vector<int>{0, 255, 0, 128})) << "half covered";
}

// A see-through shape made of several triangles is as see-through along its inner edges
// as anywhere: a sample on an edge two triangles share is blended once.
TEST(SoftCanvas, InnerEdgesOfASeeThroughMeshBlendOnce) {
    Mesh fan;  // an 8 x 8 square as a fan of four triangles about its centre (4, 4)
    const Color c(0, 0, 1, 0.5f);
    fan.vertices = {{{4, 4, 0}, c}, {{0, 0, 0}, c}, {{8, 0, 0}, c}, {{8, 8, 0}, c}, {{0, 8, 0}, c}};
    fan.indices = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
    for (const Mesh& mesh : {fan, Rect(0, 0, 8, 8, c)}) {
        SoftCanvas canvas(8, 8, 4);
        canvas.DrawMesh(mesh, 1, {0, 0});
        const std::vector<uint8_t> px = canvas.Rgba8Premultiplied();
        for (int row = 0; row < 8; ++row) {
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(Pixel(px, 8, x, row), (std::vector<int>{0, 0, 128, 128}))
                    << x << "," << row << " of a mesh of " << mesh.indices.size() / 3;
        }
    }
}

}  // namespace
}  // namespace hb
