#include "scenes/Icon.h"

#include <algorithm>

#include "platform/SoftRaster.h"
#include "scenes/Look.h"

namespace hb::scenes {

std::vector<uint8_t> DrawIcon(int size) {
    SoftCanvas canvas(size, size, 4);
    struct Place {
        float x, y;
        int colour;
    };
    // The centre piece and its neighbours on the board's own lattice, each its own colour.
    const Place bloom[] = {
        {-0.5f, look::kCellSpacingY, 1},
        {0.5f, look::kCellSpacingY, 3},
        {-1.0f, 0, 5},
        {0, 0, 0},
        {1.0f, 0, 2},
        {-0.5f, -look::kCellSpacingY, 6},
        {0.5f, -look::kCellSpacingY, 4},
    };
    // Wide enough for the outer pieces' corners and their shadow, with a small margin.
    const float halfWidth = 1.0f + look::kPieceRadius * 0.87f + 0.06f;
    const float halfHeight = look::kCellSpacingY + look::kPieceRadius + 0.08f;
    const float scale = static_cast<float>(size) / (2.0f * std::max(halfWidth, halfHeight));
    const float centre = static_cast<float>(size) / 2.0f;
    for (const Place& p : bloom) {
        canvas.DrawMesh(*look::PieceMesh(p.colour), scale,
                        {centre + p.x * scale, centre + p.y * scale});
    }
    return canvas.Rgba8();
}

}  // namespace hb::scenes
