// Additive rows: once gravity has settled after a pop, a new row of hidden pieces is laid
// above the highest open piece; the reveal shows them one per frame and then lets them
// fall. A piece still standing in the top row when the next row is due ends the game.
#include "game/GameManager.h"
#include "pieces/MouseManager.h"

namespace hb {

Routine GameManager::delayHexLine() {
    const LiveCount due(pendingFeeds_);
    co_await WaitForSeconds{0.27f};
    additiveMode();
}

Cell GameManager::findHighestHex() {
    Cell best{0, 0};
    const HexBoard shape(ySize);
    for (int y = 0; y < ySize; ++y) {
        xSize = HexBoard::RowWidth(y);
        for (int x = 0; x < xSize; ++x) {
            if (y + 1 < ySize && !IsEmpty(x, y)) {
                // An even-row piece only looks up-right (up-left from the last column).
                bool open = true;
                for (const Cell u : shape.OpenAboveCells({x, y}))
                    open = open && IsEmpty(u.x, u.y);
                // Strictly higher only: the left-most open piece of the highest row wins, and
                // row 0 never replaces the starting pair.
                if (open && y > best.y) best = {x, y};
            }
            if (y == ySize - 1 && !IsEmpty(x, y)) best.x = -1;
        }
    }
    return best;
}

void GameManager::additiveMode() {
    const Cell at = findHighestHex();
    if (at.x == -1) {
        GameOver();
        return;
    }
    // No anchor: an empty board, or only row-0 open pieces with (0, 0) empty.
    const Piece anchor = cloneArray(at.x, at.y);
    if (!anchor) return;

    const int e = at.y + 1;
    const Transform& a = anchor->transform();
    const Vector3 lp = a.localPosition();
    xSize = HexBoard::RowWidth(e);
    // The anchor's column offset comes out and the new row's half-column shift goes in.
    const float d = HexBoard::IsEvenRow(e) ? 1.0f : 0.0f;
    for (int i = 0; i < xSize; ++i) {
        if (!IsEmpty(i, e)) continue;
        const float column = static_cast<float>(i - at.x) - d + 0.5f;
        const Vector3 world{scale * (lp.x + column * xGridSpacingOffset),
                            scale * (lp.y + yGridSpacingOffset), lp.z};
        const Piece piece = FeedPiece(world, a.localScale(), i, e);
        board.push_back(piece);
        boardOn.push_back(piece);
        // Hidden and held until the reveal is over; gravity stays off meanwhile.
        piece->SetActive(false);
        MM(piece)->canMove = false;
        hexAvail = false;
    }
}

Piece GameManager::FeedPiece(Vector3 world, Vector3 localScale, int x, int y) {
    const int r = Random::Range(0, level);
    const PrefabPtr& pieceTemplate = hexPieces[static_cast<size_t>(r)];
    GameObject* piece = Instantiate(pieceTemplate, world, pieceTemplate->rotation);
    Transform& t = piece->transform();
    t.SetParent(&gameObject()->transform(), true);
    t.SetLocalScale(localScale);
    piece->name = PieceName(x, y);
    cloneArray(x, y) = piece;
    return piece;
}

}  // namespace hb
