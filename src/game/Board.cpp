// Building the board: pieces and their background tiles, the scale, the camera fit, and
// the additive and progressive adjustments. Also the cell geometry and names.
#include <algorithm>

#include "game/GameManager.h"
#include "pieces/MouseManager.h"

namespace hb {

Vector3 GameManager::CellPosition(int x, int y) const {
    const float o = HexBoard::ColumnOffset(x, y, xGridSpacingOffset);
    return {xRowOne + o, yRowOne + static_cast<float>(y) * yGridSpacingOffset, 0};
}

std::string GameManager::PieceName(int x, int y) {
    return "( " + std::to_string(x) + ", " + std::to_string(y) + " )";
}

std::string GameManager::TileName(int x, int y) {
    return "Effect at ( " + std::to_string(x) + ", " + std::to_string(y) + " )";
}

void GameManager::InstantiateBoard() {
    tiles.Allocate(xSize, ySize);
    cloneArray.Allocate(xSize, ySize);
    GameObject* tileGrid = CreateObject("Tile Grid");
    Transform& boardTransform = gameObject()->transform();

    for (int y = 0; y < ySize; ++y) {
        xSize = HexBoard::RowWidth(y);
        for (int x = 0; x < xSize; ++x) {
            const float o = HexBoard::ColumnOffset(x, y, xGridSpacingOffset);
            gridOrigin = {xRowOne, yRowOne, 0};
            const int c = Random::Range(0, level);

            const PrefabPtr& pieceTemplate = hexPieces[static_cast<size_t>(c)];
            GameObject* piece =
                Instantiate(pieceTemplate, CellPosition(x, y), pieceTemplate->rotation);
            piece->transform().SetParent(&boardTransform, true);
            piece->name = PieceName(x, y);

            GameObject* t = Instantiate(
                tile,
                {o + gridOrigin.x, static_cast<float>(y) * yGridSpacingOffset + gridOrigin.y,
                 gridOrigin.z - 0.2f},
                tile->rotation);
            t->transform().SetParent(&tileGrid->transform(), true);
            t->name = TileName(x, y);

            tiles(x, y) = t;
            cloneArray(x, y) = piece;
            board.push_back(piece);
            piece->SetActive(false);
        }
    }

    scale = 1600.584f / canvas->GetComponent<RectTransform>()->rect().height;
    tileGrid->transform().SetLocalScale(tileGrid->transform().localScale() * scale);
    boardTransform.SetLocalScale(boardTransform.localScale() * scale);

    // Camera fit: move the camera so that the centre of the tiles shows at `box`'s screen
    // point. The pieces are hidden here, so the box is that of the tiles (and the origin).
    const Vector3 c = GetBound(tileGrid).center;
    const Vector3 p = box->transform().position();
    Transform& camTransform = cam->transform();
    const Vector3 camPos = camTransform.position();
    const Vector3 w = cam->ScreenToWorldPoint({p.x, p.y, c.z - camPos.z});
    camTransform.SetPosition({camPos.x + c.x - w.x, camPos.y + c.y - w.y, camPos.z});

    // The additive heap starts six rows high; the upper rows keep their tiles.
    if (additMode && ySize >= 7) {
        for (int y = 6; y < ySize; ++y) {
            xSize = HexBoard::RowWidth(y);
            for (int x = 0; x < xSize; ++x) {
                const Piece piece = cloneArray(x, y);
                board.erase(std::remove(board.begin(), board.end(), piece), board.end());
                Destroy(piece.get());
            }
        }
    }

    if (progMode) {
        proglvlchanged = false;
        PieceList candidates = board;
        for (int i = 0; i < 2; ++i) {
            // Drawn without putting back, so the two power-ups land on different pieces.
            const int k = Random::Range(0, static_cast<int>(candidates.size()));
            MM(candidates[static_cast<size_t>(k)])->RandomPowerUp();
            candidates.erase(candidates.begin() + k);
        }
        const Transform& first = cloneArray(0, 0)->transform();
        savedFirstPos = first.localPosition();
        savedScale = first.localScale();
    }
}

Bounds GameManager::GetBound(GameObject* hexObj) {
    Bounds b{hexObj->transform().position(), {}};
    for (MeshRenderer* r : hexObj->GetComponentsInChildren<MeshRenderer>()) {
        b.Encapsulate(r->bounds());
    }
    return b;
}

Piece GameManager::GetBlockPos(const Piece& clickedBlock) {
    for (int y = 0; y < ySize; ++y) {
        xSize = HexBoard::RowWidth(y);
        for (int x = 0; x < xSize; ++x) {
            // Empty handles compare equal, so a gone piece must not match an empty cell.
            if (clickedBlock && cloneArray(x, y) == clickedBlock) return cloneArray(x, y);
        }
    }
    return {};
}

}  // namespace hb
