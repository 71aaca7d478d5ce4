// Gravity: scans that look for a piece that can drop, single moves that drop it by one
// cell, and the settled test that arms the game-over check.
//
// Scans are polled: the dispatcher launches one every frame while `hexAvail` is set, and
// every finished move launches another, so many are alive at once. They share the grid,
// `xSize` and the flags, and meet only at their waits; every test reads the grid afresh.
#include "game/GameManager.h"
#include "pieces/MouseManager.h"

namespace hb {

Routine GameManager::FindEmptyHex() {
    const LiveCount scanning(scansAlive_);
    checkSide = false;
    checkDown = false;
    hexAvail = true;
    isMoving = true;

    const HexBoard shape(ySize);
    for (int y = 0; y < ySize; ++y) {
        xSize = HexBoard::RowWidth(y);
        // One move per row and scan; the rest of this row waits for a later scan.
        const int x = FallingColumn(shape, y);
        if (x >= 0) co_await StartCoroutine(ShiftHexDown(x, y, 0.3f));
    }
    checkDown = true;

    // The bottom row slides toward its middle. The bound is read again after every wait,
    // when another scan may have left `xSize` at 7.
    for (int c = 0; c < xSize; ++c) {
        xSize = HexBoard::kColumns;
        if (!cloneArray(c, 0)) continue;
        const Cell side = HexBoard::SlideCell(c);
        const bool slides = side.x >= 0 && IsFree(side.x, side.y);
        if (slides && MM(cloneArray(c, 0))->canMove && !ShuffleUnderWay()) {
            co_await StartCoroutine(ShiftHexDown(c, 0, 0.3f));
        }
    }

    checkSide = true;
    // Settled only if no scan begun since our downward pass is still in its own.
    if (checkDown) SettledScanEnd();
    // Every scan end feeds a chill board, settled or not.
    if (chillMode) StartCoroutine(ChillModeEmptyDetect());
}

int GameManager::FallingColumn(const HexBoard& shape, int y) const {
    if (y < 1) return -1;
    for (int x = 0; x < xSize; ++x) {
        if (!cloneArray(x, y)) continue;
        // The scan counts a piece popped in this frame as a hole.
        bool belowFree = false;
        for (const Cell below : shape.FallCells({x, y}))
            belowFree = belowFree || IsFree(below.x, below.y);
        if (!belowFree || !MM(cloneArray(x, y))->canMove) continue;
        if (ShuffleUnderWay()) continue;  // its pieces keep their cells until it settles
        return x;
    }
    return -1;
}

void GameManager::SettledScanEnd() {
    isMoving = false;
    // A pop in this very frame leaves holes that this scan saw as free but could not fill
    // (they empty only when the frame ends); keep gravity requested for them, and leave
    // the settled-board work (move test, additive row) to the next truly settled end.
    if (AnyPoppedPieceOnGrid()) return;
    hexAvail = false;
    if (quickdetect) {
        quickdetect = false;
        NotMovingGODetect();
    }
    if (additMode && additCheck) {
        additCheck = false;
        StartCoroutine(delayHexLine());
    }
    // The last pop emptied the board. The game ends at the next move test; when the test
    // of the selecting tap has already run, nothing could be tapped to start one, so start
    // it here.
    if (PieceCount() == 0 && !chillMode && !progMode) EnsureMoveTestPending();
}

Routine GameManager::ShiftHexDown(int x, int yStart, float shiftDelay) {
    isMoving = true;
    const LiveCount pending(pendingMoves_);
    const float halfStep = 0.5f * xGridSpacingOffset;
    const HexBoard shape(ySize);

    for (int y = yStart; y < ySize; ++y) {
        // The column index stays the same from row to row, so on a row of the other parity
        // it names the cell half a column to the side. Only truly empty cells are taken: a
        // piece popped in this frame still blocks its cell. Down-left first, then
        // down-right; on the bottom row, the slide toward the middle.
        if (!cloneArray(x, y)) continue;
        Cell to{-1, -1};
        for (const Cell below : shape.FallCells({x, y})) {
            if (IsEmpty(below.x, below.y)) {
                to = below;
                break;
            }
        }
        if (to.x < 0 && y == 0) {
            const Cell side = HexBoard::SlideCell(x);
            if (side.x >= 0 && IsEmpty(side.x, side.y)) to = side;
        }
        if (to.x < 0) continue;
        Vector3 delta;
        if (to.y < y) {
            const bool left = to == HexBoard::DownLeft({x, y});
            delta = {left ? -halfStep : halfStep, -yGridSpacingOffset, 0};
        } else {
            delta = {to.x > x ? xGridSpacingOffset : -xGridSpacingOffset, 0, 0};
        }

        const Piece piece = cloneArray(x, y);
        Transform& t = piece->transform();
        t.SetLocalPosition(t.localPosition() + delta);
        piece->name = PieceName(to.x, to.y);
        cloneArray(to.x, to.y) = piece;
        cloneArray(x, y) = nullptr;

        co_await WaitForSeconds{shiftDelay};
        StartCoroutine(FindEmptyHex());
        co_return;
    }
}

void GameManager::NotMovingGODetect() {
    if (chillMode) return;
    if (!isMoving && !hexAvail) StartCoroutine(DelayDetectGO());
    // Pieces popped in this frame are still children, so a pop never ends the game here.
    if (PieceCount() == 0) GameOver();
}

}  // namespace hb
