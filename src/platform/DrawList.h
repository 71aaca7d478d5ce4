// What one frame draws: a flat list of coloured, optionally textured triangles in
// viewport pixels (origin at the bottom-left pixel). World shapes, particles, interface
// panels and text all end up here; the GL renderer draws it in one or a few batches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace hb {

struct DrawVertex {
    float x, y;     // viewport pixels, origin bottom-left
    float u, v;     // glyph atlas coordinates; untextured shapes use the atlas' white texel
    uint32_t rgba;  // packed colour, see Color::Packed
};

// An 8-bit alpha image holding baked glyphs plus one fully opaque texel. The GL renderer
// re-uploads it whenever `version` changes.
struct AtlasImage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  // width * height, row 0 at the top
    uint64_t version = 0;
};

// The triangles one thing on screen added (a mesh, a particle system, an interface
// element), so that two frames can be compared thing by thing (see DrawDamage.h). `key`
// names the thing from frame to frame; spans are in drawing order and do not overlap.
struct DrawSpan {
    uint64_t key;
    uint32_t firstVertex, endVertex, firstIndex, endIndex;
};

class DrawList {
  public:
    const AtlasImage* atlas = nullptr;  // may be null when nothing textured is drawn
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    Color clearColor{0.08f, 0.09f, 0.12f, 1};

    // Atlas coordinates of a fully white, opaque texel; set by whoever owns the atlas.
    float whiteU = 0, whiteV = 0;

    std::vector<DrawSpan> spans;

    void Clear() {
        vertices.clear();
        indices.clear();
        spans.clear();
    }
    // Brackets what one thing draws: take a mark, draw, then close the span.
    struct SpanMark {
        uint32_t vertex, index;
    };
    SpanMark MarkSpan() const {
        return {static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(indices.size())};
    }
    void CloseSpan(uint64_t key, SpanMark from) {
        if (indices.size() == from.index) return;  // drew nothing
        spans.push_back({key, from.vertex, static_cast<uint32_t>(vertices.size()), from.index,
                         static_cast<uint32_t>(indices.size())});
    }
    // Makes room for this many more vertices and indices. The list lives from frame to
    // frame and keeps its largest size; growing by a quarter rather than doubling keeps
    // that close to what a frame draws.
    void Reserve(size_t moreVertices, size_t moreIndices) {
        Room(vertices, moreVertices);
        Room(indices, moreIndices);
    }
    uint32_t AddVertex(float x, float y, uint32_t rgba) {
        Room(vertices, 1);
        vertices.push_back({x, y, whiteU, whiteV, rgba});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    uint32_t AddVertex(float x, float y, float u, float v, uint32_t rgba) {
        Room(vertices, 1);
        vertices.push_back({x, y, u, v, rgba});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        Room(indices, 3);
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // Axis-aligned untextured rectangle.
    void AddRect(float x0, float y0, float x1, float y1, uint32_t rgba) {
        const uint32_t a = AddVertex(x0, y0, rgba), b = AddVertex(x1, y0, rgba),
                       c = AddVertex(x1, y1, rgba), d = AddVertex(x0, y1, rgba);
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }

  private:
    template <typename T>
    static void Room(std::vector<T>& v, size_t more) {
        if (v.capacity() - v.size() >= more) return;
        v.reserve(std::max(v.size() + more, v.capacity() + v.capacity() / 4 + 256));
    }
};

}  // namespace hb
