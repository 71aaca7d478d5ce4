#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Mesh.h"
#include "scenes/Look.h"

namespace hb {
namespace {

// Every triangle's corners as their bits, in drawing order: what the renderer gets.
std::vector<unsigned char> Corners(const Mesh& mesh) {
    std::vector<unsigned char> bits(mesh.indices.size() * sizeof(MeshVertex));
    for (size_t i = 0; i < mesh.indices.size(); ++i)
        std::memcpy(bits.data() + i * sizeof(MeshVertex), &mesh.vertices[mesh.indices[i]],
                    sizeof(MeshVertex));
    return bits;
}

// The worst case: each triangle with its own three corners.
Mesh Unshared(const Mesh& mesh) {
    Mesh out;
    for (uint32_t i : mesh.indices) {
        out.indices.push_back(static_cast<uint32_t>(out.vertices.size()));
        out.vertices.push_back(mesh.vertices[i]);
    }
    return out;
}

// Welding must hand the renderer exactly the triangles it had: a piece and a slot, taken
// apart into unshared corners, weld back to the meshes the game draws.
TEST(MeshWeld, KeepsEveryTriangleAndSharesEqualCorners) {
    for (const MeshPtr& shape : {look::PieceMesh(0), look::PieceMesh(3), look::TileMesh()}) {
        Mesh apart = Unshared(*shape);
        const std::vector<unsigned char> before = Corners(apart);
        WeldVertices(apart);
        EXPECT_EQ(Corners(apart), before);
        EXPECT_EQ(apart.vertices.size(), shape->vertices.size());
        EXPECT_LT(apart.vertices.size() * 2, apart.indices.size());
    }
}

// Only vertices equal in every bit are one: -0 and 0, or colours a hair apart, stay two.
TEST(MeshWeld, NearlyEqualCornersStayApart) {
    Mesh m;
    m.vertices = {{{0, 0, 0}, Color(1, 0, 0)}, {{-0.0f, 0, 0}, Color(1, 0, 0)},
                  {{0, 0, 0}, Color(1, 0, 0)}, {{0, 0, 0}, Color(1, 0, 0.0001f)},
                  {{1, 0, 0}, Color(1, 0, 0)}, {{0, 1, 0}, Color(1, 0, 0)}};
    m.indices = {0, 4, 5, 1, 4, 5, 2, 4, 5, 3, 4, 5};
    WeldVertices(m);
    EXPECT_EQ(m.vertices.size(), 5u);
    EXPECT_EQ((std::vector<uint32_t>{0, 3, 4, 1, 3, 4, 0, 3, 4, 2, 3, 4}), m.indices);
}

}  // namespace
}  // namespace hb
