// The shuffle: the survivors of a pop with a shuffle piece are collected with their cells,
// hidden one a frame, dealt out over the same cells, and shown again one a frame. The
// dispatcher runs the phases; gravity fills the pop's holes afterwards.
//
// The lists refer to pieces, and a level clear may destroy pieces while they wait in them:
// every phase skips an entry that reads empty, but still makes its draw and uses up its
// step, so the timing and the draw order stay those of a board without the gap.
#include <algorithm>

#include "game/GameManager.h"
#include "pieces/MouseManager.h"

namespace hb {

void GameManager::GetShuffleBoard() {
    for (int y = 0; y < ySize; ++y) {
        xSize = HexBoard::RowWidth(y);
        for (int x = 0; x < xSize; ++x) {
            const Piece& p = cloneArray(x, y);
            const MouseManager* m = MM(p);
            // The popped pieces still sit in their cells this frame, marked and selected.
            if (!m || m->isDestroyed || m->isSelected) continue;
            shuffle.push_back(p);
            shufflePos.push_back(p->transform().localPosition());
            shuffleRemove.push_back(p);
            shuffleCoor.push_back({x, y});
        }
    }
}

void GameManager::DeactivateShuffleBoard() {
    const int i = Random::Range(0, static_cast<int>(shuffleRemove.size()));
    if (GameObject* p = shuffleRemove[static_cast<size_t>(i)].get()) p->SetActive(false);
    shuffleRemove.erase(shuffleRemove.begin() + i);
}

void GameManager::DoTheShuffle() {
    // The list shrinks while the counter grows, so one call deals about half of what is
    // left; the rest waits for the next frame.
    for (int k = 0; k < static_cast<int>(shufflePos.size()); ++k) {
        if (shuffle.empty()) break;  // both lists always shrink together; never index past it
        const int i = Random::Range(0, static_cast<int>(shufflePos.size()));
        const int j = Random::Range(0, static_cast<int>(shuffle.size()));
        const Piece piece = shuffle[static_cast<size_t>(j)];
        const Cell cell = shuffleCoor[static_cast<size_t>(i)];
        if (GameObject* p = piece.get()) {
            p->transform().SetLocalPosition(shufflePos[static_cast<size_t>(i)]);
            cloneArray(cell.x, cell.y) = piece;
            p->name = PieceName(cell.x, cell.y);
        } else if (!HoldsPieceOutsideShuffle(cell)) {
            // A piece destroyed while it waited leaves its drawn cell empty, so the cell's
            // old occupant (dealt elsewhere or still to be dealt) is not left there twice.
            cloneArray(cell.x, cell.y) = nullptr;
        }
        reactivate.push_back(piece);
        shuffle.erase(shuffle.begin() + j);
        shufflePos.erase(shufflePos.begin() + i);
        shuffleCoor.erase(shuffleCoor.begin() + i);
    }
}

bool GameManager::HoldsPieceOutsideShuffle(Cell cell) const {
    // A level clear empties the board and the next level's board is built a second later,
    // maybe while this shuffle is still dealing out the destroyed pieces. A new piece in a
    // collected cell is none of the shuffle's business and stays.
    const Piece& p = cloneArray(cell.x, cell.y);
    if (!p) return false;
    auto in = [&p](const PieceList& list) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    return !in(shuffle) && !in(reactivate);
}

void GameManager::ReactivateShuffleBoard() {
    const int i = Random::Range(0, static_cast<int>(reactivate.size()));
    if (GameObject* p = reactivate[static_cast<size_t>(i)].get()) p->SetActive(true);
    reactivate.erase(reactivate.begin() + i);
}

int GameManager::LiveShuffleRemove() const {
    return static_cast<int>(std::count_if(shuffleRemove.begin(), shuffleRemove.end(),
                                          [](const Piece& p) { return static_cast<bool>(p); }));
}

}  // namespace hb
