// The reward of a watched ad: play is unfrozen and the mode's reward granted. Runs inside
// the ad service's completion callback, at the start of a frame, outside the dispatcher.
#include <algorithm>

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "pieces/MouseManager.h"

namespace hb {

void GameManager::AdReward() {
    // A game that ended while its offer was pending voided the offer: an ad that was
    // already showing must not bring an ended game back.
    if (gameOver && !gameOverAD) return;

    gameOverAD = false;
    isMoving = false;
    gameOver = false;
    GUIManager* gui = GUIManager::instance.get();
    gui->DontShowPanel();
    leftOverCount = std::min(PieceCount(), 5);

    if (timedMode) {
        // The time left is replaced, not added to; the dispatcher counts down from the
        // next frame on.
        timerCount = 15.0f;
        isCountingDown = true;
    }
    if (chalMode) {
        if (!hasNeighbors.empty()) {
            canUpdateMoves = true;
            // UpdateMoves takes one off and shows the counter: five moves remain.
            gui->movesLeft = 6;
            gui->UpdateMoves();
        } else {
            // Moves no longer count until an extra-moves reward turns them on again.
            canUpdateMoves = false;
            ClearHexesPass(true);
        }
    }
    // A drop whose cell is taken adds nothing; play is unfrozen all the same, and the
    // next tap arms a move test that offers again.
    if (progMode) InstantiatePowerup();
    if (!chillMode && !chalMode && !timedMode && !progMode && hasNeighbors.empty()) {
        ClearHexesPass(false);
    }
}

void GameManager::ClearHexesPass(bool challenge) {
    GUIManager* gui = GUIManager::instance.get();
    PieceList& pool = GetValidHexToDestroy();
    PieceList picked;
    for (int i = 0; i < leftOverCount && !pool.empty(); ++i) {
        const int k = Random::Range(0, static_cast<int>(pool.size()));
        picked.push_back(pool[static_cast<size_t>(k)]);
        pool.erase(pool.begin() + k);
    }
    for (const Piece& p : picked) {
        MM(p)->Select(p.get());
        adjacents.push_back(p);
        // Counted here and again by the pop: a piece cleared by the reward scores twice.
        ++gui->blocks;
    }
    DestroyConnected();
    ClearList();
    // The pass leaves holes; once gravity has settled them the board is judged again.
    quickdetect = true;
    gui->UpdateScore();
    if (challenge) gui->ChalModeScoreUpdate();
    // The pieces just popped are still children until the frame ends, so this only
    // catches a board that held nothing at all; an emptied board ends after gravity.
    if (static_cast<int>(picked.size()) == PieceCount() && gui->childCount == 0) GameOver();
}

}  // namespace hb
