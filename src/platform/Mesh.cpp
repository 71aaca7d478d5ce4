/*
 * Measures meshes and merges duplicate vertices. WeldVertices makes one pass over the vertices,
 * giving each distinct bit pattern a slot in order of first appearance, then rewrites the indices
 * through the table built on the way.
 */
#include "platform/Mesh.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace hb {

Vector3 Mesh::BoundsMin() const {
    // An empty mesh has a zero box at the origin, as BoundsMax also returns zero.
    if (vertices.empty()) return {};
    Vector3 r = vertices[0].pos;
    for (const auto& v : vertices) {
        r.x = std::min(r.x, v.pos.x);
        r.y = std::min(r.y, v.pos.y);
        r.z = std::min(r.z, v.pos.z);
    }
    return r;
}

Vector3 Mesh::BoundsMax() const {
    if (vertices.empty()) return {};
    Vector3 r = vertices[0].pos;
    for (const auto& v : vertices) {
        r.x = std::max(r.x, v.pos.x);
        r.y = std::max(r.y, v.pos.y);
        r.z = std::max(r.z, v.pos.z);
    }
    return r;
}

namespace {

// A vertex as its bits, so -0 and 0 or two NaNs are told apart exactly as the GPU would.
using VertexBits = std::array<uint32_t, 7>;
// The memcpy in WeldVertices needs equal sizes; padding would bring stray bytes into the
// comparison.
static_assert(sizeof(MeshVertex) == sizeof(VertexBits), "MeshVertex is seven floats");

struct VertexBitsHash {
    size_t operator()(const VertexBits& v) const {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t w : v)
            h = (h ^ w) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

}  // namespace

void WeldVertices(Mesh& mesh) {
    std::unordered_map<VertexBits, uint32_t, VertexBitsHash> seen;
    seen.reserve(mesh.vertices.size());
    std::vector<MeshVertex> kept;
    std::vector<uint32_t> remap(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        VertexBits bits;
        std::memcpy(bits.data(), &mesh.vertices[i], sizeof bits);
        // kept.size() is the slot a new vertex is about to take: for vertices P, Q, P, R the table
        // becomes 0, 1, 0, 2.
        auto [it, added] = seen.emplace(bits, static_cast<uint32_t>(kept.size()));
        if (added) kept.push_back(mesh.vertices[i]);
        remap[i] = it->second;
    }
    // Every index has to be below the old vertex count, which is the size of remap.
    for (uint32_t& index : mesh.indices)
        index = remap[index];
    kept.shrink_to_fit();
    mesh.vertices = std::move(kept);
    mesh.indices.shrink_to_fit();
}

}  // namespace hb
