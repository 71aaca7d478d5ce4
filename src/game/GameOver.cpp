// The delayed move test, and what happens when no move is left: the end of the game or
// an ad offer, depending on the mode.
#include <algorithm>

#include "game/GameManager.h"
#include "game/GameHud.h"
#include "pieces/MouseManager.h"

namespace hb {

Routine GameManager::DelayDetectGO() {
    const LiveCount pending(pendingMoveTests_);
    co_await WaitForSeconds{2.0f};
    DetectGameOver();
}

void GameManager::EnsureMoveTestPending() {
    if (pendingMoveTests_ == 0) StartCoroutine(DelayDetectGO());
}

void GameManager::DetectGameOver() {
    // The move list: every piece with a same-coloured neighbour, once per such neighbour.
    hasNeighbors = PieceList{};
    const HexBoard shape(ySize);
    for (int y = 0; y < ySize; ++y) {
        xSize = HexBoard::RowWidth(y);
        for (int x = 0; x < xSize; ++x) {
            const Piece& p = cloneArray(x, y);
            if (!p) continue;
            auto test = [&](int nx, int ny) {
                const Piece& n = cloneArray(nx, ny);
                if (n && n->tag == p->tag) hasNeighbors.push_back(p);
            };
            for (const Cell n : shape.SearchNeighbours({x, y}))
                test(n.x, n.y);
            // Two entries are enough to know a move is left somewhere in this row.
            if (hasNeighbors.size() > 1) break;
            // A power-up piece is a move of its own: it selects something when tapped.
            if (progMode) {
                const MouseManager* m = MM(p);
                if (m && !m->isDestroyed && m->powerupActive) hasNeighbors.push_back(p);
            }
        }
    }

    // Each rule reads the flags afresh: an earlier rule may have frozen the board.
    auto settled = [this] { return !isMoving && !hexAvail; };
    const bool noMove = hasNeighbors.empty();
    const int pieces = PieceCount();
    GameHud* gui = GameHud::instance.get();

    if (chalMode && !gameOverAD) {
        const bool stuck = gui->movesLeft != 0 && settled() && noMove && pieces != 0;
        const bool outOfMoves = gui->movesLeft == 0 && (!noMove || pieces != 0);
        if (stuck || outOfMoves) GameOverAD();
    }
    if (timedMode) {
        if (timerCount <= 0 && !noMove && !gameOverAD) GameOverAD();
        if (noMove) {
            GameOver();
            isCountingDown = false;
        }
    }
    if (!chalMode && !chillMode && !timedMode && !progMode && settled() && pieces >= 1 && noMove &&
        !gameOverAD) {
        GameOverAD();
    }
    if (progMode && settled()) DetectLevelEnd(noMove, pieces);
    if (!progMode && pieces == 0) GameOver();
}

void GameManager::DetectLevelEnd(bool noMove, int pieces) {
    const int score = GameHud::instance->score;
    if (pieces >= 1 && noMove) {
        if (score < progMIN) {
            GameOverAD();
        } else if (!proglvlchanged) {
            if (progLV == 12) {
                GameOver();
            } else {
                // The level is done: what is left pops with one sound and scores nothing,
                // and the next level follows a second later.
                PieceList& rest = GetValidHexToDestroy();
                if (audioSource1) audioSource1->PlayOneShot(popSFX);
                for (const Piece& p : rest) {
                    MouseManager* m = MM(p);
                    if (!m) continue;
                    Destroy(p.get());
                    m->isDestroyed = true;
                    m->ParticleOnDestroy();
                }
                ClearList();
                proglvlchanged = true;
                StartCoroutine(waitToInstantiate());
            }
        }
    }
    // Emptied by play: the board-clear bonus counts toward the goal.
    if (pieces == 0) {
        if (score + 3000 < progMIN) {
            GameOver();
        } else if (!proglvlchanged) {
            if (progLV == 12) {
                GameOver();
            } else {
                GameHud::instance->UpdateScore();
                proglvlchanged = true;
                UpdateProgMin();
            }
        }
    }
}

void GameManager::GameOver() {
    // The end of a game happens once: a later move test that again finds no move must not
    // add the last bonuses a second time, nor store a best score the player never reached.
    // An ad offer is not an end, and a granted reward clears `gameOver` and plays on.
    if (gameEnded_ && gameOver) return;
    gameEnded_ = true;

    Debug::Log("GameOver");
    isMoving = true;
    gameOver = true;
    GameHud* gui = GameHud::instance.get();
    // An offer still pending is void: what it offered (moves, time, a cleared hex) cannot
    // help a game that has ended, and a reward must not bring back an empty board.
    if (gameOverAD) {
        gameOverAD = false;
        if (gui->adPanel) gui->adPanel->SetActive(false);
    }
    gui->UpdateScore();
    gui->ChalModeScoreUpdate();
    gui->GameOverPanel();
}

void GameManager::GameOverAD() {
    gameOverAD = true;
    isMoving = true;
    gameOver = true;
    leftOverCount = std::min(PieceCount(), 5);
    GameHud::instance->ADPanel();
}

PieceList& GameManager::GetValidHexToDestroy() {
    destroy.clear();
    Transform& boardTransform = gameObject()->transform();
    for (int i = 0; i < PieceCount(); ++i)
        destroy.push_back(boardTransform.GetChild(i)->gameObject());
    return destroy;
}

}  // namespace hb
