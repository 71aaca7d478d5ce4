// Drawing meshes into an image without a GPU: for pictures made ahead of time, such as the
// program's icon (drawn at build time by a tool, and again for the window at start-up) and
// the sprites a browser without a GPU draws pieces from (SpriteSheet). Slow next to the GL
// renderer and never used for a frame itself.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace hb {

class SoftCanvas {
  public:
    // A transparent picture of `width` × `height` pixels, drawn at `samples` × `samples`
    // points a pixel so that edges come out smooth.
    SoftCanvas(int width, int height, int samples = 4);

    // Draws the mesh's triangles in order, blended over what is there: a mesh point p lands
    // at pixel `offset + scale * p` (y up, origin at the bottom-left corner). `tint`
    // multiplies every vertex colour, as the renderer's material colour does.
    void DrawMesh(const Mesh& mesh, float scale, Vector2 offset, Color tint = Color(1, 1, 1, 1));

    // The picture as 8-bit RGBA with straight alpha, top row first (what PNG files and
    // window icons take).
    std::vector<uint8_t> Rgba8() const;
    // The same with each colour already multiplied by its alpha (what blending takes).
    std::vector<uint8_t> Rgba8Premultiplied() const;

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    std::vector<uint8_t> Bytes(bool premultiplied) const;

    int width_, height_, samples_;
    std::vector<float> premultiplied_;  // RGBA per sample, row 0 at the bottom
};

}  // namespace hb
