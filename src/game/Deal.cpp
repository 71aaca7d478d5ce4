#include "game/Deal.h"

#include "game/GameManager.h"
#include "platform/Random.h"

namespace hb {

BoardState DealtBoard(int mode, uint64_t seed) {
    // The construction draws one colour a cell, row 0 first, left to right.
    RandomSource random(seed);
    const int colours = GameManager::ColoursInMode(mode);
    BoardState board;
    for (int y = 0; y < HexBoard::kRows; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y); ++x)
            board.Set({x, y}, random.Range(0, colours));
    }
    return board;
}

}  // namespace hb
