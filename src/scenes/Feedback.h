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

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "platform/UI.h"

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
    int ShownPopValue() const { return selection_.empty() ? 0 : selectionValue_; }
    int LivePopLabels() const { return static_cast<int>(labels_.size()); }
    bool Wobbling() const { return wobble_.active; }
    bool HoveringPiece() const { return hoverPiece_.active; }

  private:
    struct Segment {
        Vector3 a, b;  // world space
    };
    struct Label {
        std::string text;
        Vector2 at;   // screen pixels where it starts
        float drift;  // sideways drift, pixels over its life
        float born;
        float life;
        bool big;
        uint32_t id;  // names it from frame to frame on screen
    };
    struct PieceMark {
        bool active = false;
        Ref<GameObject> piece;
        float born = 0;
    };

    bool TrackSelection();  // true when the selection changed
    void TrackPops();
    void TrackTaps();
    void TrackHover();
    void TrackCountdowns();
    void UpdateBounds();
    Vector2 Screen(Vector3 world) const;
    void AddLabel(const std::string& text, Vector2 at, bool big);

    float clock_ = 0;  // own clock: seconds of frames seen
    std::minstd_rand rng_{20240611u};
    int levelNum_ = 0;
    // The selected group: its pieces' cells, the outline, and its pop value.
    std::vector<int> selection_;  // grid slots (HexBoard::Slot)
    std::vector<Vector3> selectionPositions_;
    std::vector<Segment> outline_;
    long pulseStep_ = 0;  // the breathing outline's step, kPulseSteps a second
    int selectionValue_ = 0;
    Vector3 selectionTop_{};  // world point above the group where its value shows
    // What the last frame saw, to tell a pop.
    int lastScore_ = 0;
    std::vector<Label> labels_;
    uint32_t labelsMade_ = 0;
    PieceMark wobble_;
    PieceMark hoverPiece_;
    bool hoverArmed_ = false;  // the mouse moved with no button down since the last press
    Vector2 lastPointer_{};
    bool urgentTimer_ = false, urgentMoves_ = false;
    Rect bounds_;
};

}  // namespace hb::scenes
