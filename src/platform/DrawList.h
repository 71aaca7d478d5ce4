// What one frame draws: a flat list of coloured, optionally textured triangles in
// viewport pixels (origin at the bottom-left pixel). World shapes, particles, interface
// panels and text all end up here; the GL renderer draws it in one or a few batches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace hb {

class SpriteSheet;

struct DrawVertex {
    float x, y;     // viewport pixels, origin bottom-left
    // Glyph atlas coordinates; untextured shapes use the atlas' white texel. From
    // kSpriteU on, the sprite sheet's at (u - kSpriteU, v).
    float u, v;
    uint32_t rgba;  // packed colour, see Color::Packed
};

inline constexpr float kSpriteU = 2.0f;

// An 8-bit alpha image holding baked glyphs plus one fully opaque texel. The GL renderer
// re-uploads it whenever `version` changes. `layout` changes only when texels already
// baked move or their normalised coordinates change (the atlas grew or started over); a
// glyph baked into free space changes `version` alone, and what was drawn from the atlas
// before still reads the same texels.
struct AtlasImage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  // width * height, row 0 at the top
    uint64_t version = 0;
    uint64_t layout = 0;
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
    // A translucent colour over the margins round the picture (a letterboxed window's
    // bands), laid there by a full-screen dim or card so that it reaches the window's
    // edges: alpha 0 leaves them the clear colour.
    Color marginVeil{0, 0, 0, 0};

    // Atlas coordinates of a fully white, opaque texel; set by whoever owns the atlas.
    float whiteU = 0, whiteV = 0;
    // Where meshes may be drawn from as sprites; null: always as triangles. Set by a
    // backend whose renderer pays for triangles, kept from frame to frame.
    SpriteSheet* sprites = nullptr;

    std::vector<DrawSpan> spans;

    void Clear() {
        vertices.clear();
        indices.clear();
        spans.clear();
        marginVeil = {0, 0, 0, 0};
    }
    // Lays `c` over the margins, over any veil already there.
    void VeilMargins(Color c) {
        if (counting_ || c.a <= 0) return;
        const float a = c.a + marginVeil.a * (1 - c.a);
        auto over = [&](float top, float under) {
            return (top * c.a + under * marginVeil.a * (1 - c.a)) / a;
        };
        marginVeil = {over(c.r, marginVeil.r), over(c.g, marginVeil.g), over(c.b, marginVeil.b), a};
    }
    // The colour the margins show: the clear colour under the veil.
    Color MarginColor() const {
        const float a = marginVeil.a;
        return {clearColor.r + (marginVeil.r - clearColor.r) * a,
                clearColor.g + (marginVeil.g - clearColor.g) * a,
                clearColor.b + (marginVeil.b - clearColor.b) * a, 1};
    }
    // Counting: between BeginCount and EndCount nothing is stored; the Add calls only count
    // what they would have added, so a frame can be measured, and its room made, before it
    // is drawn. Drawing code that goes through the Add calls counts itself.
    struct Counts {
        size_t vertices = 0, indices = 0;
    };
    void BeginCount() {
        counting_ = true;
        counted_ = {};
    }
    Counts EndCount() {
        counting_ = false;
        return std::exchange(counted_, {});
    }
    bool Counting() const { return counting_; }
    // Counts without drawing, for drawing code that knows how much it would add at most.
    void Count(size_t moreVertices, size_t moreIndices) {
        counted_.vertices += moreVertices;
        counted_.indices += moreIndices;
    }
    // What the list holds, plus, while counting, what it would hold.
    uint32_t VertexCount() const {
        return static_cast<uint32_t>(vertices.size() + counted_.vertices);
    }
    uint32_t IndexCount() const { return static_cast<uint32_t>(indices.size() + counted_.indices); }

    // Brackets what one thing draws: take a mark, draw, then close the span.
    struct SpanMark {
        uint32_t vertex, index;
    };
    SpanMark MarkSpan() const { return {VertexCount(), IndexCount()}; }
    void CloseSpan(uint64_t key, SpanMark from) {
        if (counting_) return;
        if (indices.size() == from.index) return;  // drew nothing
        spans.push_back({key, from.vertex, static_cast<uint32_t>(vertices.size()), from.index,
                         static_cast<uint32_t>(indices.size())});
    }
    // Makes room for this many more vertices and indices. The list lives from frame to
    // frame and keeps its largest size; growing by a quarter rather than doubling keeps
    // that close to what a frame draws.
    void Reserve(size_t moreVertices, size_t moreIndices) {
        if (counting_) return;
        Room(vertices, moreVertices);
        Room(indices, moreIndices);
    }
    // Makes room for a whole frame of this many vertices and indices before anything is
    // added, so that the frame never grows the list while drawing: growing copies the list
    // with the old and the new buffer both held, which is the most memory a frame ever
    // takes. An empty list too small lets go of its buffers before taking the new ones, and
    // takes a thirty-second to spare, so a frame a little bigger than the last needs none.
    void ReserveFrame(size_t frameVertices, size_t frameIndices) {
        Refit(vertices, frameVertices);
        Refit(indices, frameIndices);
    }
    uint32_t AddVertex(float x, float y, uint32_t rgba) {
        return AddVertex(x, y, whiteU, whiteV, rgba);
    }
    uint32_t AddVertex(float x, float y, float u, float v, uint32_t rgba) {
        if (counting_) return static_cast<uint32_t>(vertices.size() + counted_.vertices++);
        Room(vertices, 1);
        vertices.push_back({x, y, u, v, rgba});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        if (counting_) {
            counted_.indices += 3;
            return;
        }
        Room(indices, 3);
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // A mesh's triangles, its indices counted from `base`.
    void AddTriangles(uint32_t base, std::span<const uint32_t> local) {
        if (counting_) {
            counted_.indices += local.size();
            return;
        }
        Room(indices, local.size());
        for (uint32_t i : local)
            indices.push_back(base + i);
    }
    // Axis-aligned untextured rectangle.
    void AddRect(float x0, float y0, float x1, float y1, uint32_t rgba) {
        AddTexturedRect(x0, y0, x1, y1, whiteU, whiteV, whiteU, whiteV, rgba);
    }
    // Axis-aligned rectangle showing the texels from (u0, v0) at its corner (x0, y0) to
    // (u1, v1) at (x1, y1).
    void AddTexturedRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                         float v1, uint32_t rgba) {
        const uint32_t a = AddVertex(x0, y0, u0, v0, rgba), b = AddVertex(x1, y0, u1, v0, rgba),
                       c = AddVertex(x1, y1, u1, v1, rgba), d = AddVertex(x0, y1, u0, v1, rgba);
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
    // Untextured band from a to b, `half` wide on each side of the line (nothing when a == b).
    void AddBand(Vector2 a, Vector2 b, float half, uint32_t rgba) {
        const Vector2 d = b - a;
        const float len = d.Length();
        if (len <= 0) return;
        const Vector2 n{-d.y / len * half, d.x / len * half};
        const uint32_t v0 = AddVertex(a.x + n.x, a.y + n.y, rgba);
        const uint32_t v1 = AddVertex(b.x + n.x, b.y + n.y, rgba);
        const uint32_t v2 = AddVertex(b.x - n.x, b.y - n.y, rgba);
        const uint32_t v3 = AddVertex(a.x - n.x, a.y - n.y, rgba);
        AddTriangle(v0, v1, v2);
        AddTriangle(v0, v2, v3);
    }

  private:
    template <typename T>
    static void Room(std::vector<T>& v, size_t more) {
        if (v.capacity() - v.size() >= more) return;
        v.reserve(std::max(v.size() + more, v.capacity() + v.capacity() / 4 + 256));
    }
    template <typename T>
    static void Refit(std::vector<T>& v, size_t total) {
        if (v.capacity() >= total) return;
        if (!v.empty()) return Room(v, total - v.size());
        std::vector<T>().swap(v);
        v.reserve(total + total / 32);
    }

    bool counting_ = false;
    Counts counted_;
};

}  // namespace hb
