// Progressive mode: twelve levels on one running score. The level table, the advance to
// the next level and the rebuild of its board.
#include <array>

#include "game/GameManager.h"
#include "game/GameHud.h"
#include "pieces/MouseManager.h"

namespace hb {

namespace {

// One row per level counter 1..12: the goal, the colours (0 keeps those of the level
// before) and the power-up pieces a rebuilt board gets.
struct LevelRow {
    int goal;
    int colours;
    int powerups;
};
constexpr std::array<LevelRow, 12> kLevels = {{
    {30000, 4, 2},
    {59000, 0, 1},
    {93000, 5, 2},
    {121000, 0, 1},
    {148000, 6, 3},
    {168000, 0, 2},
    {197000, 0, 1},
    {243000, 7, 4},
    {270000, 0, 3},
    {288000, 0, 2},
    {318000, 0, 1},
    {345000, 8, 4},
}};

const LevelRow* RowOf(int progLV) {
    if (progLV < 1 || progLV > static_cast<int>(kLevels.size())) return nullptr;
    return &kLevels[static_cast<size_t>(progLV - 1)];
}

}  // namespace

void GameManager::UpdateProgMin() {
    ++progLV;
    if (const LevelRow* row = RowOf(progLV)) {
        progMIN = row->goal;
        if (row->colours != 0) level = row->colours;
    }
    // The first level plays on the board that the scene start builds next.
    if (progLV != 1) progInstantiateBoard();
    GameHud::instance->ProgModeChangeLevel(progLV + 1, progMIN);
}

void GameManager::progInstantiateBoard() {
    Transform& boardTransform = gameObject()->transform();
    for (int y = 0; y < ySize; ++y) {
        xSize = HexBoard::RowWidth(y);
        for (int x = 0; x < xSize; ++x) {
            gridOrigin = savedFirstPos;
            const int k = Random::Range(0, level);
            const PrefabPtr& pieceTemplate = hexPieces[static_cast<size_t>(k)];
            // Placed from the first board's cell (0, 0): no tiles, no camera move.
            const float o = HexBoard::ColumnOffset(x, y, xGridSpacingOffset);
            const Vector3 pos{
                scale * (savedFirstPos.x + o),
                scale * (savedFirstPos.y + yGridSpacingOffset * static_cast<float>(y)),
                savedFirstPos.z};
            GameObject* piece = Instantiate(pieceTemplate, pos, pieceTemplate->rotation);
            piece->transform().SetParent(&boardTransform, true);
            piece->transform().SetLocalScale(savedScale);
            piece->name = PieceName(x, y);
            cloneArray(x, y) = piece;
            board.push_back(piece);
            piece->SetActive(false);
        }
    }
    // Cleared in the same call that creates the pieces, so the dispatcher's empty-board
    // test never sees the change as over before the new board exists.
    proglvlchanged = false;

    PieceList candidates = board;
    const LevelRow* row = RowOf(progLV);
    const int n = row ? row->powerups : 0;
    for (int i = 0; i < n && !candidates.empty(); ++i) {
        // Without putting back: the power-ups land on different pieces.
        const int d = Random::Range(0, static_cast<int>(candidates.size()));
        if (MouseManager* m = MM(candidates[static_cast<size_t>(d)])) m->RandomPowerUp();
        candidates.erase(candidates.begin() + d);
    }
}

Routine GameManager::waitToInstantiate() {
    co_await WaitForSeconds{1.0f};
    UpdateProgMin();
}

}  // namespace hb
