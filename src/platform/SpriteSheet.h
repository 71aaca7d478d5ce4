// Meshes drawn ahead of time into one picture, so that a frame draws a piece as one quad
// instead of its two hundred triangles. A renderer that fills pixels on the CPU (a browser
// without a GPU) pays for every triangle it sets up, and a board redraws dozens of pieces
// whenever something near them moves. No GL here: the renderer uploads the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace hb {

// Premultiplied 8-bit RGBA, row 0 at the top, like the glyph atlas. `version` changes with
// every sprite drawn into it; `layout` when sprites already there move in texture
// coordinates (the picture grew).
struct SpriteImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 0;
    uint64_t layout = 0;
};

// Where a baked mesh is: its texels, and where its local origin sits among them.
struct Sprite {
    int x = 0, y = 0, w = 0, h = 0;  // texels of the image, y from the top
    int originX = 0, originY = 0;    // the mesh's origin: pixels from the sprite's left, bottom
};

class SpriteSheet {
  public:
    // Drawing one mesh costs a few milliseconds: at most this many are drawn a frame, and
    // only a mesh asked for in two frames, so one that grows or shrinks through a new scale
    // every frame is never drawn ahead (the caller draws its triangles meanwhile).
    static constexpr int kBakesPerFrame = 1;
    // Pixels a sprite may have each way, and the largest picture: beyond them, triangles.
    static constexpr int kMaxSpriteSide = 256, kMaxImageSide = 2048;

    // Starts a frame of requests.
    void BeginFrame();

    // The sprite of `mesh` drawn at `pixelsPerUnit` with every vertex colour times `tint`,
    // or null when there is none yet; good until the next call. The tint's alpha is left
    // out (the quad fades), and a tint with a colour outside 0..1 is never drawn ahead.
    // Meshes are built once and never change; one let go and another made in its place
    // is new.
    const Sprite* Find(const MeshPtr& mesh, float pixelsPerUnit, Color tint);

    const SpriteImage& Image() const { return image_; }

  private:
    struct Key {
        const Mesh* mesh;
        int32_t scale;  // pixels a unit, in 64ths
        uint32_t tint;  // packed, alpha dropped
        bool operator==(const Key&) const = default;
    };
    bool Place(int w, int h, int* x, int* y);
    void Grow();

    SpriteImage image_;
    // A few dozen at most (each mesh, tint and scale on screen): a list is small and quick.
    struct Entry {
        Key key;
        std::weak_ptr<const Mesh> mesh;  // the very mesh, not one made where it was
        uint64_t firstAsked, lastAsked;  // frames
        bool drawn;                      // else only asked for
        Sprite sprite;                   // w 0: too big, or no room left
    };
    std::vector<Entry> entries_;
    uint64_t frame_ = 0;
    int bakesLeft_ = kBakesPerFrame;
    // Shelf packing: rows of sprites, left to right, top to bottom.
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace hb
