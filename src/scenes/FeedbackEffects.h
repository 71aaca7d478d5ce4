// The effects of the feedback layer (Feedback.h), one small type each. Every effect follows
// the game in Track (true when what it shows changed or is still moving, so the frame must
// be drawn), adds where on screen it draws to a rectangle in AddBounds, and draws itself in
// Draw, closing its own parts of the draw list so that each redraws only its own rectangle.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "platform/UI.h"

namespace hb {
class Font;
}

namespace hb::scenes {

class HoverVeil;

// What an effect sees of the game in one frame.
struct FeedbackView {
    const GameManager& game;
    const GUIManager& gui;
    float clock;  // the layer's own clock, seconds
    float ppu;    // screen pixels per world unit (1 without a camera)
    Engine& engine;
    // The player's motion switch: off, every effect that moves shows as a short fade
    // instead (nothing turns, rises, drifts or breathes).
    bool motion = true;
    Vector2 Screen(Vector3 world) const;
};

// What an effect draws with, and how it closes a part of what it drew.
class FeedbackPainter {
  public:
    FeedbackPainter(UIDrawContext& ctx, const FeedbackView& view, const void* owner)
        : list(ctx.list), font(ctx.font), canvasScale(ctx.canvasScale), view(view),
          owner_(owner), mark_(ctx.list.MarkSpan()) {}
    DrawList& list;
    Font* font;
    float canvasScale;
    const FeedbackView& view;
    // Everything drawn since the last part ends is part `part` of the layer on screen.
    void EndPart(uint64_t part);

  private:
    const void* owner_;
    DrawList::SpanMark mark_;
};

// The effects' names on screen, one per part of the layer; labels count on from the last.
enum : uint64_t {
    kGoalBarPart = 1,
    kWobblePart,
    kHoverPart,
    kOutlinePart,
    kValuePart,
    kFirstLabelPart,
};

// The cells and places of the selected group's pieces.
struct Selection {
    std::vector<int> cells;  // the cells' slots (HexBoard::Slot)
    std::vector<Vector3> positions;
    bool hint = false;  // the cells are a shown hint's group, not a selection
    int hintScore = 0;  // the hint's pop's points
    bool empty() const { return cells.empty(); }
    // Reads the board again; true when the selection changed.
    bool Track(const GameManager& game);
};

// Progress toward the level's goal, along the foot of the progressive panel.
class GoalBar {
  public:
    void Draw(FeedbackPainter& p) const;
};

// A lone piece that took a tap wobbles.
class Wobble {
  public:
    bool active() const { return mark_.active; }
    bool Track(const FeedbackView& v);
    void AddBounds(const FeedbackView& v, Rect* r) const;
    void Draw(FeedbackPainter& p) const;

  private:
    struct Mark {
        bool active = false;
        Ref<GameObject> piece;
        float born = 0;
    };
    Mark mark_;
    bool still_ = false;  // without motion: a flash that fades instead of a wobble
};

// The piece under a hovering mouse lights up a little, and so does a control under it (the
// veil, drawn in front of the whole canvas).
class Hover {
  public:
    bool OnPiece() const { return active_; }
    bool Track(const FeedbackView& v, HoverVeil* veil);
    void AddBounds(const FeedbackView& v, Rect* r) const;
    void Draw(FeedbackPainter& p) const;

  private:
    bool active_ = false;
    Ref<GameObject> piece_;
    bool armed_ = false;  // the mouse moved with no button down since the last press
    Vector2 lastPointer_{};
};

// The selected group's outline, breathing between warm and white.
class GroupOutline {
  public:
    // `changed`: the selection changed in this frame.
    bool Track(const FeedbackView& v, const Selection& selection, bool changed);
    void AddBounds(const FeedbackView& v, Rect* r) const;
    void Draw(FeedbackPainter& p) const;

  private:
    struct Segment {
        Vector3 a, b;  // world space
    };
    std::vector<Segment> segments_;
    long pulseStep_ = 0;  // the breathing's step, kPulseSteps a second
    float shownAt_ = 0;   // when the group was selected: without motion it fades in
    bool still_ = false;  // drawn without motion
    float fade_ = 1;      // how far it has faded in (1 with motion)
};

// What popping the selected group would score, on a pill above it.
class GroupValue {
  public:
    int value() const { return value_; }
    void Track(const FeedbackView& v, const Selection& selection, bool changed);
    void AddBounds(const FeedbackView& v, const Selection& selection, Rect* r) const;
    void Draw(FeedbackPainter& p, const Selection& selection) const;

  private:
    int value_ = 0;
    Vector3 top_{};  // world point above the group where the value shows
};

// The points of a pop rising from where it was, and a big "+3,000" when play empties the
// board.
class PopLabels {
  public:
    // A pop's points sit on a dark pill, at full strength for their first half-second
    // (they rise over pieces of every colour and must read on each), then fade.
    static constexpr float kSolidSeconds = 0.5f;
    struct PointsLook {
        Color text, ground;  // the ground is the pill, drawn over whatever is under it
    };
    static PointsLook LookAt(float age, float life);
    int live() const { return static_cast<int>(labels_.size()); }
    void Start(const GUIManager& gui) { lastScore_ = gui.score; }
    bool Track(const FeedbackView& v);
    void AddBounds(const FeedbackView& v, Rect* r) const;
    void Draw(FeedbackPainter& p) const;

  private:
    struct Label {
        std::string text;
        Vector2 at;   // screen pixels where it starts
        float drift;  // sideways drift, pixels over its life
        float born;
        float life;
        bool big;
        uint32_t id;  // names it from frame to frame on screen
    };
    void Add(const std::string& text, Vector2 at, bool big, float clock);

    std::minstd_rand rng_{20240611u};
    int lastScore_ = 0;  // what the last frame saw, to tell a pop
    std::vector<Label> labels_;
    uint32_t made_ = 0;
    bool still_ = false;  // without motion the points stay where they were and fade
};

// The last seconds and the last moves: the counter turns urgent red and a ring beats round
// it.
class CountdownRings {
  public:
    // `usual`: the counters' colour when not urgent; `scene` is told of a recoloured one.
    bool Track(const FeedbackView& v, Color usual, Scene* scene);
    void AddBounds(const FeedbackView& v, Rect* r) const;
    void Draw(FeedbackPainter& p) const;

  private:
    bool urgentTimer_ = false, urgentMoves_ = false;
};

// Shared by the effects.
Color Mix(Color a, Color b, float t);
Rect Union(const Rect& a, const Rect& b);

}  // namespace hb::scenes
