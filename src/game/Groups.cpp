// The group search, the selection and its sound, and the pop.
#include "game/GameManager.h"
#include "game/GameHud.h"
#include "pieces/MouseManager.h"

namespace hb {

void GameManager::findNeighbor(const Piece& clickedBlock) {
    PieceList found;
    const Piece p = GetBlockPos(clickedBlock);

    auto consider = [&](int x, int y) {
        const Piece& c = cloneArray(x, y);
        if (c && c->tag == p->tag) found.push_back(c);
    };

    const HexBoard shape(ySize);
    for (int y = 0; y < ySize; ++y) {
        xSize = HexBoard::RowWidth(y);
        for (int x = 0; x < xSize; ++x) {
            if (!p || !(cloneArray(x, y) == p)) continue;
            // Below first, then above, then the row itself.
            for (const Cell n : shape.SearchNeighbours({x, y}))
                consider(n.x, n.y);
        }
    }

    // Depth first: a piece joins the group only once its own search step is done, and the
    // tapped piece is not marked beforehand, so it is found again through its neighbour.
    for (const Piece& c : found) {
        MouseManager* m = MM(c);
        if (m->isMatch) continue;
        m->isMatch = true;
        findNeighbor(c);
        adjacents.push_back(c);
        // One lightning per first tap: the first member the search finishes with.
        if (m->lightningIcon && m->lightningIcon->activeSelf() && !findpwrup) {
            findpwrup = true;
            findPowerup(c);
        }
    }

    if (!found.empty()) SelConnected();
}

void GameManager::SelConnected() {
    for (const Piece& g : adjacents) {
        MM(g)->Select(g.get());
        PlaySound();
    }
}

void GameManager::PlaySound() {
    if (audioSource2) audioSource2->PlayOneShot(selectSFX);
}

void GameManager::DeselConnected() {
    for (const Piece& g : adjacents) {
        if (MouseManager* m = MM(g)) m->Deselect();
    }
}

void GameManager::DestroyConnected() {
    if (audioSource1) audioSource1->PlayOneShot(popSFX);
    blocksDestroyed = 0;
    bool shuffles = false;
    for (const Piece& g : adjacents) {
        MouseManager* m = MM(g);
        if (!m) continue;
        shuffles = shuffles || (m->shuffleIcon && m->shuffleIcon->activeSelf());
        Destroy(g.get());
        m->isDestroyed = true;
        m->ParticleOnDestroy();
        ScoreUpdate();
    }
    GameHud::instance->UpdateScore();
    // A shuffle runs before gravity; the dispatcher requests gravity when it has settled.
    if (shuffles) {
        GetShuffleBoard();
    } else {
        hexAvail = true;
    }
    if (chalMode && canUpdateMoves) {
        GameHud::instance->UpdateMoves();
        // The last move is spent: make sure the board is judged even when no test from
        // the selecting tap is still waiting (it runs two seconds after that tap).
        if (GameHud::instance->movesLeft == 0) EnsureMoveTestPending();
    }
    if (additMode) additCheck = true;
}

void GameManager::ClearList() {
    adjacents.clear();
    NotMovingGODetect();
}

void GameManager::ScoreUpdate() {
    ++blocksDestroyed;
    ++GameHud::instance->blocks;
}

}  // namespace hb
