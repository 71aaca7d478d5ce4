#include "platform/Mesh.h"

#include <algorithm>

namespace hb {

Vector3 Mesh::BoundsMin() const {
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

}  // namespace hb
