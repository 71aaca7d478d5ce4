// What the game scene shows on top of the rules, for the player's benefit only: the mode's
// name and best score in the HUD, the pause control's play symbol while paused, an outline
// that pulses round the selected group with what popping it would score, the points of a
// pop rising from where it was, a big "+3000" when play empties the board, a wobble when a
// tap on a lone piece arrives, a brighter piece or control under a hovering mouse, and an
// urgent timer and moves counter near the end.
//
// Drawn only: it reads the board and the HUD and writes nothing the rules read (no piece's
// transform or material, no flag, no list, no timing). It keeps its own clock and its own
// random source, so the rules' draws and the state dump are the same with or without it.
#pragma once

#include <string>

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "platform/UI.h"
#include "scenes/FeedbackEffects.h"

namespace hb::scenes {

// A control's hover highlight: drawn in front of everything on the canvas, over the
// control that the pointer rests on (the one a press would reach).
class HoverVeil : public UIGraphic {
  public:
    HoverVeil() { wantsFrameCalls_ = false; }
    bool shown = false;
    Rect target;       // screen pixels
    float radius = 0;  // screen pixels
    void Draw(UIDrawContext& ctx, const Rect& screenRect) override;
};

class Feedback : public UIGraphic {
  public:
    Ref<GameManager> game;
    Ref<GUIManager> gui;
    Ref<Text> modeText;           // the mode's name, top left
    Ref<Text> bestText;           // the mode's stored best, top right
    Ref<GameObject> pauseSymbol;  // the two bars of the pause control
    Ref<GameObject> playSymbol;   // shown instead while the game is paused
    Ref<HoverVeil> veil;
    Color countdownColor{1, 1, 1, 1};  // the timer's and the moves counter's usual colour

    // The words naming a mode (a LevelSelected value) in the HUD.
    static std::string ModeName(int levelSelected);
    // What popping a group of `entries` pieces adds to the score.
    static int PopValue(int entries);

    void Start() override;
    void Update() override;
    void Draw(UIDrawContext& ctx, const Rect& screenRect) override;

    // Everything this layer draws in this frame lies inside this screen rectangle (empty:
    // nothing): a redraw of that rectangle alone shows the effects' change.
    Rect Bounds() const { return bounds_; }
    // For tests: the value shown beside the selected group (0: no selection).
    int ShownPopValue() const { return selection_.empty() ? 0 : value_.value(); }
    int LivePopLabels() const { return labels_.live(); }
    bool Wobbling() const { return wobble_.active(); }
    bool HoveringPiece() const { return hover_.OnPiece(); }

  private:
    float clock_ = 0;  // own clock: seconds of frames seen
    int levelNum_ = 0;
    // The effects, in the order they are drawn.
    GoalBar goalBar_;
    Wobble wobble_;
    Hover hover_;
    Selection selection_;
    GroupOutline outline_;
    GroupValue value_;
    PopLabels labels_;
    CountdownRings countdowns_;
    Rect bounds_;
};

}  // namespace hb::scenes
