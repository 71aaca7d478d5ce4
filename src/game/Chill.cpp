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
        xSize = RowWidth(y);
        for (int x = 0; x < xSize; ++x) {
            const bool even = y % 2 == 0;
            const bool above = y + 1 < ySize;
            if (even && x >= 1 && above && fires(x, y, x - 1, y + 1))
                co_await StartCoroutine(ChillMode(x, y, 0.01f));
            if (!even && above && fires(x, y, x + 1, y + 1))
                co_await StartCoroutine(ChillMode(x, y, 0.01f));
            if (above && x <= 6 && fires(x, y, x, y + 1)) {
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

    for (int y = yStart; y < ySize; ++y) {
        const bool even = y % 2 == 0;
        // Even rows try up-left, then up-right; odd rows up-right, then up-left. Each rule
        // looks at the grid as it is after the previous rule's wait.
        struct Rule {
            bool applies;
            int newX;
            float side;  // half a column to the left or right of the piece below
        };
        const Rule rules[] = {
            {even && x >= 1, x - 1, -0.5f},
            {!even && x <= 6, x + 1, +0.5f},
            {!even && x <= 6, x, -0.5f},
            {even && x <= 6, x, +0.5f},
        };
        for (const Rule& rule : rules) {
            if (!rule.applies || y + 1 >= ySize || IsEmpty(x, y) || !IsEmpty(rule.newX, y + 1))
                continue;
            const Transform& below = cloneArray(x, y)->transform();
            const Vector3 lp = below.localPosition();
            const Vector3 world{scale * (lp.x + rule.side * xGridSpacingOffset),
                                scale * (lp.y + yGridSpacingOffset), lp.z};
            // Shown at once and free to fall: a chill piece skips the reveal.
            FeedPiece(world, below.localScale(), rule.newX, y + 1);
            co_await WaitForSeconds{shiftDelay};
            StartCoroutine(ChillModeEmptyDetect());
        }
    }
}

}  // namespace hb
