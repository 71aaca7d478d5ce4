// A flat coloured shape in an object's local space: the look of a piece, a tile or an icon.
// Meshes are built once by scene content and shared between all clones of a template.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace hb {

struct MeshVertex {
    Vector3 pos;  // local space; z orders shapes of one mesh only through the index order
    Color color;  // base colour; the renderer's material colour multiplies it
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, drawn in order (later ones on top)

    // What drawing may leave out, both in local units about the local origin.
    // > 0: once this mesh is drawn at full material alpha, every point within this
    // distance of its origin is fully opaque, whatever was there before.
    float opaqueRadius = 0;
    // When a mesh drawn later on top hides everything within `coveredRadius` of this one's
    // origin, drawing `whenCovered` instead gives the same pixels (for instance a slot's
    // rim without the floor that a piece hides).
    std::shared_ptr<const Mesh> whenCovered;
    float coveredRadius = 0;

    // Local-space bounding box of the vertices.
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Makes triangles share the vertices that are the same in every bit (position and colour):
// the same triangles in the same order, drawn to the same pixels, from fewer vertices. Bands
// and feathered edges build each quad from its own corners, so this often halves a mesh.
void WeldVertices(Mesh& mesh);

}  // namespace hb
