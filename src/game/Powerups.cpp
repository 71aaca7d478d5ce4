// Power-ups: what a lightning, destroy or shuffle piece adds to the group of a first tap,
// and the power-up drop that the extra-power-up reward runs.
#include <algorithm>

#include "game/GameManager.h"
#include "pieces/MouseManager.h"

namespace hb {

namespace {

bool Shown(const Ref<GameObject>& icon) {
    return icon && icon->activeSelf();
}

void AppendOnce(PieceList& list, const Piece& p) {
    if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

}  // namespace

void GameManager::findPowerup(const Piece& clickedBlock) {
    // One working list for the whole call: the three kinds below never clear it.
    PieceList work;
    const Piece p = GetBlockPos(clickedBlock);
    MouseManager* pm = MM(p);
    if (!pm) return;  // a piece that reads empty selects nothing
    pm->pwrupChecked = true;

    if (Shown(pm->lightningIcon)) {
        for (int y = 0; y < ySize; ++y) {
            xSize = HexBoard::RowWidth(y);
            for (int x = 0; x < xSize; ++x) {
                const Piece& q = cloneArray(x, y);
                if (q && q->tag == p->tag) work.push_back(q);
            }
        }
        // Added unmarked: a later search step may list one of these again.
        for (const Piece& q : work)
            AppendOnce(adjacents, q);
        SelConnected();
    }

    if (Shown(pm->destroyIcon)) {
        const HexBoard shape(ySize);
        for (int y = 0; y < ySize; ++y) {
            xSize = HexBoard::RowWidth(y);
            for (int x = 0; x < xSize; ++x) {
                // An unselected destroy piece is listed at every cell visited; it joins the
                // group once all the same.
                if (!pm->isSelected) work.push_back(p);
                if (!(cloneArray(x, y) == p)) continue;
                auto take = [&](int nx, int ny) {
                    if (const Piece& q = cloneArray(nx, ny)) work.push_back(q);
                };
                for (const Cell n : shape.SearchNeighbours({x, y}))
                    take(n.x, n.y);
            }
        }
        // The chain: a neighbour whose power-up has not been applied yet adds its own
        // pieces at once. `pwrupChecked` was set above, so no piece is handled twice.
        for (size_t i = 0; i < work.size(); ++i) {
            const Piece q = work[i];
            AppendOnce(adjacents, q);
            MouseManager* qm = MM(q);
            if (qm && qm->powerupActive && !qm->pwrupChecked) findPowerup(q);
        }
        SelConnected();
    }

    if (Shown(pm->shuffleIcon)) {
        for (int y = 0; y < ySize; ++y) {
            xSize = HexBoard::RowWidth(y);
            for (int x = 0; x < xSize; ++x) {
                if (cloneArray(x, y) == p) work.push_back(p);
            }
        }
        for (const Piece& q : work)
            AppendOnce(adjacents, q);
        SelConnected();
    }
}

Cell GameManager::ProgFindHighestHex() {
    Cell result{0, 0};
    const HexBoard shape(ySize);
    for (int y = 0; y < ySize; ++y) {
        xSize = HexBoard::RowWidth(y);
        for (int x = 0; x < xSize; ++x) {
            if (y + 1 >= ySize || IsEmpty(x, y)) continue;
            // An even-row piece looks only up-right (up-left from the last column).
            bool open = true;
            for (const Cell u : shape.OpenAboveCells({x, y}))
                open = open && IsEmpty(u.x, u.y);
            // "At least": later pieces of the same row win, so the right-most one does.
            if (open && y >= result.y) result = {x, y};
        }
    }
    return result;
}

void GameManager::InstantiatePowerup() {
    const Cell h = ProgFindHighestHex();
    const Piece anchor = cloneArray(h.x, h.y);
    // An empty board has nothing to measure the new cell from: nothing is dropped, and no
    // draw is made.
    if (!anchor) return;
    const Vector3 l = anchor->transform().localPosition();

    const int r = h.y + 1;
    const int c = Random::Range(0, HexBoard::RowWidth(r));
    if (!cloneArray.InRange(c, r) || cloneArray(c, r)) return;

    const int k = Random::Range(0, level);
    const PrefabPtr& pieceTemplate = hexPieces[static_cast<size_t>(k)];
    // Cell (c, r) measured from the anchor one row below: back to column 0 of the anchor's
    // row, then across to c, the half-cell shift depending on which row is the odd one.
    const float e = HexBoard::IsEvenRow(r) ? 1.0f : 0.0f;
    const Vector3 pos{
        scale * (l.x - xGridSpacingOffset * static_cast<float>(h.x) +
                 xGridSpacingOffset * (static_cast<float>(c) - e) + 0.5f * xGridSpacingOffset),
        scale * (l.y + yGridSpacingOffset), l.z};
    GameObject* piece = Instantiate(pieceTemplate, pos, pieceTemplate->rotation);
    piece->transform().SetParent(&gameObject()->transform(), true);
    piece->transform().SetLocalScale(anchor->transform().localScale());
    piece->name = PieceName(c, r);
    cloneArray(c, r) = piece;
    board.push_back(piece);
    boardOn.push_back(piece);
    MouseManager* m = piece->GetComponent<MouseManager>();
    m->RandomPowerUp();
    piece->SetActive(false);
    m->canMove = false;
    hexAvail = false;
}

}  // namespace hb
