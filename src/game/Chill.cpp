// The chill refill: after every gravity scan a feed scan looks for pieces with an empty
// cell diagonally above them, and a growing sequence climbs the column from each one,
// laying one new piece every `shiftDelay` seconds until the top row.
//
// Feed scans, growing sequences and gravity scans all share the grid, `xSize` and
// `isMoving`, and meet only at their waits, so every test reads the grid afresh.
#include "game/GameManager.h"

namespace hb {

Routine GameManager::ChillModeEmptyDetect() {
    // A test that names a cell outside the board never fires. The column bound is the
    // shared `xSize`, read again after every wait, so a scan that another one overtook can
    // reach column 7 of an odd row, whose up-right cell would lie past the grid's edge.
    auto fires = [this](int x, int y, int ux, int uy) {
        return OnBoard(x, y) && OnBoard(ux, uy) && IsEmpty(ux, uy) && !IsEmpty(x, y);
    };
    for (int y = 0; y < ySize; ++y) {
        xSize = HexBoard::RowWidth(y);
        for (int x = 0; x < xSize; ++x) {
            // The diagonal partner above, then the cell above in the same column.
            const std::array<Cell, 2> above = HexBoard::FeedCells({x, y});
            if (fires(x, y, above[0].x, above[0].y))
                co_await StartCoroutine(ChillMode(x, y, 0.01f));
            if (fires(x, y, above[1].x, above[1].y)) {
                co_await StartCoroutine(ChillMode(x, y, 0.01f));
            } else {
                isMoving = false;
            }
        }
    }
}

Routine GameManager::ChillMode(int x, int yStart, float shiftDelay) {
    isMoving = true;
    const LiveCount growing(pendingFeeds_);

    const HexBoard shape(ySize);
    for (int y = yStart; y < ySize; ++y) {
        // Even rows try up-left, then up-right; odd rows up-right, then up-left. Each cell
        // is tested on the grid as it is after the previous one's wait.
        for (const Cell up : shape.GrowCells({x, y})) {
            if (IsEmpty(x, y) || !IsEmpty(up.x, up.y)) continue;
            // Half a column to the left or right of the piece below.
            const float side = up == HexBoard::UpLeft({x, y}) ? -0.5f : +0.5f;
            const Transform& below = cloneArray(x, y)->transform();
            const Vector3 lp = below.localPosition();
            const Vector3 world{scale * (lp.x + side * xGridSpacingOffset),
                                scale * (lp.y + yGridSpacingOffset), lp.z};
            // Shown at once and free to fall: a chill piece skips the reveal.
            FeedPiece(world, below.localScale(), up.x, up.y);
            co_await WaitForSeconds{shiftDelay};
            StartCoroutine(ChillModeEmptyDetect());
        }
    }
}

}  // namespace hb
