// What a screen reader says about the game, as the game goes: the mode when a game starts,
// the score after each pop, the moves or the time left at each quarter, the offer, and the
// end ("game over, score 41,200, new best"). It only reads the board and the HUD and hands
// its sentences to the engine (Engine::Announce); the page reads them out.
#pragma once

#include <string>

#include "game/GameManager.h"
#include "hud/GUIManager.h"

namespace hb::scenes {

class Announcer : public Component {
  public:
    Ref<GameManager> game;
    Ref<GUIManager> gui;
    void Update() override;

    // 41200 -> "41,200".
    static std::string Grouped(int n);

  private:
    bool started_ = false;
    int lastScore_ = 0;
    int quartersSaid_ = 0;  // quarters of the moves or the time already announced
    float startAmount_ = 0;  // the moves or seconds a game started with
    bool offerSaid_ = false, endSaid_ = false;
};

}  // namespace hb::scenes
