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

    // Local-space bounding box of the vertices.
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace hb
