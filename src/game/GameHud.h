// What the rules write to the heads-up display, and the little they read back from it: the
// score and its counters, the move counter, the mode panels and their labels, the game-over
// and ad-offer panels. The scene's HUD (`GUIManager`) is the one implementation; the rules see
// only this, so they never depend on how or where the HUD draws.
#pragma once

#include "platform/Services.h"

namespace hb {

class GameHud : public Component {
  public:
    // The HUD of the loaded game scene; set when it is created.
    inline static Ref<GameHud> instance;

    Ref<GameObject> adPanel;
    Ref<GameObject> pauseText;  // the pause panel; shown while paused
    int score = 0;              // extra + blocks × 200
    int blocks = 0;             // pieces popped in this game
    int extra = 0;              // running total of group and board-clear bonuses
    int childCount = 0;         // piece count seen by the last UpdateScore
    int movesLeft = 30;         // challenge mode

    // Score and counters.
    virtual void UpdateScore() = 0;
    virtual void UpdateMoves() = 0;
    virtual void ChalModeScoreUpdate() = 0;
    virtual void TimedModeUpdate(float x) = 0;
    virtual void ProgModeChangeLevel(int lvl, int min) = 0;
    // The mode panels.
    virtual void ChallengeMode() = 0;
    virtual void TimedMode() = 0;
    virtual void progMode() = 0;
    // The end of a game and the ad offer.
    virtual void GameOverPanel() = 0;
    virtual void ADPanel() = 0;
    virtual void DontShowPanel() = 0;
};

}  // namespace hb
