/*
 * Follows the game and paints the effects laid over the board and the HUD. Apart from the goal
 * bar, which is only drawn, each drawn effect works in three steps: Track compares the game with
 * what it last saw, AddBounds grows a rectangle by the area the effect may paint, and Draw appends
 * the shapes from the state Track left. The selection has to be tracked before the outline and the
 * value, which read its cells and positions. World positions are kept and projected to pixels
 * late, through FeedbackView::Screen, and EndPart splits the draw list into separately keyed
 * spans.
 */
#include "scenes/FeedbackEffects.h"

#include <algorithm>
#include <cmath>

#include "game/HexBoard.h"
#include "hud/GameHelp.h"
#include "game/NumberText.h"
#include "pieces/MouseManager.h"
#include "platform/Scene.h"
#include "platform/text/Font.h"
#include "scenes/Feedback.h"
#include "scenes/HudWidgets.h"
#include "scenes/Look.h"

namespace hb::scenes {

namespace {

constexpr float kPi = 3.14159265f;

// The outline runs through the middle of the gap round the group (world units of the
// unscaled board: pieces have radius 0.535, cells are 0.577 to their corner).
constexpr float kOutlineRadius = 0.57f;
// Draw scales this by 0.85 to 1.15 with the pulse and adds the dark rim, while AddBounds allows
// 1.6 times it plus two pixels. A stronger pulse needs a wider margin there.
constexpr float kOutlineHalfWidth = 0.042f;
constexpr float kPulsePeriod = 1.1f;  // seconds
// The outline breathes slowly: thirty steps a second look as smooth as every refresh (a
// step moves its colour by a few levels at most) and draw half the frames.
constexpr float kPulseSteps = 30.0f;
// Without motion the outline fades in over this long instead of breathing.
constexpr float kStillFade = 0.2f;
constexpr float kWobbleTime = 0.32f;
constexpr float kWobbleDegrees = 8.0f;
constexpr float kPopLabelLife = 0.9f;
constexpr float kBigLabelLife = 1.8f;
constexpr float kUrgentSeconds = 5.0f;
constexpr int kUrgentMoves = 3;
const Color kUrgent{1.0f, 0.33f, 0.28f, 1};
const Color kOutlineWarm{1.0f, 0.76f, 0.3f, 1};

// A key for one part of a thing on screen, well away from the keys of the things
// themselves (their addresses). Were two ever to meet, that frame is drawn whole.
uint64_t PartKey(const void* thing, uint64_t part) {
    uint64_t z = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(thing)) ^
                 (part * 0x9e3779b97f4a7c15ULL);
    // Each mixing step can be undone (a shift folded in by xor, or a product with an odd number),
    // so two different parts of one owner cannot end up with the same key.
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

Rect Around(Vector2 c, float halfW, float halfH) {
    return {c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

Vector3 Corner(Vector3 centre, float radius, int k) {
    // Corner 0 is at the top (90 degrees) and corner 1 at 150, counter-clockwise with y up. Edge k
    // runs from corner k to k + 1, and k = 6 comes round to corner 0, so callers may pass k + 1
    // unwrapped.
    const float a = (90.0f + 60.0f * static_cast<float>(k)) * kPi / 180.0f;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z};
}

// Text with a dark halo round it and a soft shadow under it, so it reads on every piece
// colour (a one-sided shadow alone left light text on amber or jade at under 2:1).
void ShadowedText(DrawList& list, Font& font, const std::string& text, Vector2 centre, float px,
                  Color color) {
    // Text is placed by its baseline, so it is dropped 0.36 of the size to look centred. At 50 px
    // the baseline lies 18 px lower, the shadow is offset by 3 px and the halo by 2. The dark
    // copies are appended before the coloured text, which has to cover them.
    const float baseline = centre.y - px * 0.36f;
    const float off = std::max(1.0f, px * 0.06f);
    const float halo = std::max(1.0f, px * 0.04f);
    const Color dark{0.02f, 0.03f, 0.07f, 0.6f * color.a};
    font.AppendText(list, text, centre.x + off, baseline - off, px, dark, TextAlign::Center);
    for (const Vector2 d : {Vector2{-halo, -halo}, Vector2{halo, -halo}, Vector2{-halo, halo},
                            Vector2{halo, halo}})
        font.AppendText(list, text, centre.x + d.x, baseline + d.y, px, dark, TextAlign::Center);
    font.AppendText(list, text, centre.x, baseline, px, color, TextAlign::Center);
}

std::string Signed(int v) {
    return "+" + Grouped(v);
}

// The screen rectangle of a HUD label.
Rect ScreenRectOf(const Text& label) {
    return label.gameObject()->GetComponent<RectTransform>()->screenRect();
}

}  // namespace

Color Mix(Color a, Color b, float t) {
    // A straight blend, alpha included: t = 0 gives a and t = 1 gives b. Nothing clamps t, so
    // callers keep it within 0 to 1.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rect Union(const Rect& a, const Rect& b) {
    // An empty rectangle adds nothing, so a caller can start from a default Rect and keep growing
    // it. Without this, the union would stretch to the empty one's corner. For example, {0, 0, 10,
    // 10} with {20, 5, 10, 10} gives {0, 0, 30, 15}.
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 FeedbackView::Screen(Vector3 world) const {
    if (!game.cam) return {};
    const Vector3 s = game.cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void FeedbackPainter::EndPart(uint64_t part) {
    // The span holds everything appended since the previous mark, and the new mark starts the next
    // part exactly where this one ends. A part left open would have its shapes counted under the
    // key of whichever part is closed next.
    list.CloseSpan(PartKey(owner_, part), mark_);
    mark_ = list.MarkSpan();
}

// --- the selection ----------------------------------------------------------------------

bool Selection::Track(const GameManager& gm) {
    // The lists are built afresh each frame and compared with the kept ones, so no event has to
    // report a selection, a cancel or a pop.
    std::vector<int> nowCells;
    std::vector<Vector3> nowPositions;
    const Grid<Piece>& grid = gm.cloneArray;
    // With no piece marked anywhere the walk would find nothing.
    const int rows = MouseManager::SelectedCount() > 0 ? grid.height() : 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < std::min(grid.width(), HexBoard::RowWidth(y)); ++x) {
            GameObject* o = grid(x, y).get();
            if (!o) continue;
            // The piece's own flags first: on most frames nothing is selected.
            const MouseManager* m = o->GetComponent<MouseManager>();
            // A popped piece can still be on the grid, marked destroyed, so the flag has to be
            // tested for the outline to go as soon as the pop happens.
            if (!m || !m->isSelected || m->isDestroyed || !o->activeInHierarchy()) continue;
            nowCells.push_back(HexBoard::Slot({x, y}));
            nowPositions.push_back(o->transform().position());
        }
    }
    // A hint borrows the selection's outline for its group, without selecting it.
    const GameHelp* help = GameHelp::instance.get();
    const bool nowHint = help && help->hintShown;
    if (nowHint) {
        // The hint replaces whatever the walk found, so the outline never mixes a hinted group
        // with selected pieces.
        nowCells.clear();
        nowPositions.clear();
        for (const Cell& c : help->hintCells) {
            GameObject* o = grid(c.x, c.y).get();
            if (!o) continue;
            nowCells.push_back(HexBoard::Slot(c));
            nowPositions.push_back(o->transform().position());
        }
    }
    // Positions count as well as cells: a group whose pieces move keeps its cells but needs its
    // outline and value placed again. The result tells both of them whether to rebuild.
    if (nowCells == cells && nowPositions == positions) return false;
    cells = std::move(nowCells);
    positions = std::move(nowPositions);
    hint = nowHint;
    hintScore = nowHint ? help->hintScore : 0;
    return true;
}

// --- the goal bar -------------------------------------------------------------------------

void GoalBar::Draw(FeedbackPainter& p) const {
    const GameManager& gm = p.view.game;
    const GUIManager& g = p.view.gui;
    // The goal must be above zero because it divides the score below.
    if (gm.progMode && g.progPanel && g.progPanel->activeInHierarchy() && gm.progMIN > 0) {
        const Rect panel = g.progPanel->GetComponent<RectTransform>()->screenRect();
        const float k = p.canvasScale;
        const Rect track{panel.x + 40 * k, panel.y + 10 * k, panel.width - 80 * k, 8 * k};
        // A score of 1500 towards 6000 fills a quarter of the track. Past the goal the clamp keeps
        // the bar from running out of its track.
        const float done =
            std::clamp(static_cast<float>(g.score) / static_cast<float>(gm.progMIN), 0.0f, 1.0f);
        uidraw::FillRoundedRect(p.list, track, track.height / 2, {1, 1, 1, 0.12f});
        if (done > 0) {
            uidraw::FillRoundedRect(p.list, {track.x, track.y, track.width * done, track.height},
                                    track.height / 2, ui::kAccent);
        }
    }
    p.EndPart(kGoalBarPart);
}

// --- the wobble ---------------------------------------------------------------------------

bool Wobble::Track(const FeedbackView& v) {
    // The frame number matches only in the frame of the tap, so one tap starts one wobble. A newer
    // tap replaces the mark and starts the time again.
    if (MouseManager::lastTapFrame == Time::frameCount()) {
        const MouseManager* m = MouseManager::lastTapped.get();
        // The tap arrived and selected nothing: a lone piece.
        if (m && !m->isSelected && !m->isDestroyed) {
            mark_ = {true, m->gameObject(), v.clock};
        }
    }
    if (mark_.active && (!mark_.piece || v.clock - mark_.born > kWobbleTime)) {
        mark_ = {};
    }
    still_ = !v.motion;
    // True for as long as the mark lives, not only when it starts, because the effect looks
    // different in each of its frames.
    return mark_.active;
}

void Wobble::AddBounds(const FeedbackView& v, Rect* r) const {
    if (!mark_.active || !mark_.piece) return;
    // On an unscaled board a piece's corners stay 0.535 from its centre however it is turned, so
    // 0.62 holds the turned copy with a margin.
    const float pieceHalf = 0.62f * v.ppu;
    *r = Union(*r, Around(v.Screen(mark_.piece->transform().position()), pieceHalf, pieceHalf));
}

// Its slot and a turned copy are drawn over it.
void Wobble::Draw(FeedbackPainter& p) const {
    if (mark_.active && mark_.piece) {
        DrawList& list = p.list;
        const FeedbackView& v = p.view;
        GameObject* piece = mark_.piece.get();
        const float t = std::clamp((v.clock - mark_.born) / kWobbleTime, 0.0f, 1.0f);
        // Three full swings that die away. A twelfth of the way through, the sine is at its peak
        // and the angle is 8 * 11/12, about 7.3 degrees; at t = 1 it is zero, so the piece comes
        // to rest straight and does not jump when the mark ends.
        const float degrees =
            still_ ? 0.0f : kWobbleDegrees * std::sin(t * 3 * 2 * kPi) * (1 - t);
        const float a = degrees * kPi / 180.0f, ca = std::cos(a), sa = std::sin(a);
        auto drawMesh = [&](const MeshRenderer& r, bool turned) {
            if (!r.mesh) return;
            const Matrix4 m = r.gameObject()->transform().localToWorldMatrix();
            const Color tint = r.color();
            // Mesh indices count from the mesh's own first vertex, so the list's vertex count
            // before adding is the offset its triangles need.
            const uint32_t base = list.VertexCount();
            for (const MeshVertex& mv : r.mesh->vertices) {
                // The turn is applied in local space, before the world matrix, so each mesh pivots
                // about its own origin and keeps its place and scale.
                const Vector3 local = turned ? Vector3{mv.pos.x * ca - mv.pos.y * sa,
                                                       mv.pos.x * sa + mv.pos.y * ca, mv.pos.z}
                                             : mv.pos;
                const Vector2 s = v.Screen(m.MultiplyPoint(local));
                list.AddVertex(s.x, s.y, (mv.color * tint).Packed());
            }
            list.AddTriangles(base, r.mesh->indices);
        };
        // The slot under it, so the piece itself does not show behind the turned copy.
        const Grid<Piece>& grid = v.game.cloneArray;
        // The mark holds only the piece, so its cell is found by searching the grid; the tile at
        // the same cell is the slot. A piece that is not on the grid gets no slot drawn.
        for (int y = 0; y < grid.height(); ++y) {
            for (int x = 0; x < grid.width(); ++x) {
                if (grid(x, y).get() != piece) continue;
                if (GameObject* tile = v.game.tiles(x, y).get()) {
                    if (auto* r = tile->GetComponent<MeshRenderer>()) drawMesh(*r, false);
                }
            }
        }
        if (auto* r = piece->GetComponent<MeshRenderer>()) drawMesh(*r, true);
        // Icons go after the body, since later triangles cover earlier ones. Each gets the same
        // turn, and one that is switched off must not appear in the copy.
        for (int i = 0; i < piece->transform().childCount(); ++i) {
            GameObject* icon = piece->transform().GetChild(i)->gameObject();
            if (!icon->activeSelf()) continue;
            if (auto* r = icon->GetComponent<MeshRenderer>()) drawMesh(*r, true);
        }
        if (still_) {
            // The tap still shows: a pale flash over the piece that fades out.
            const Vector3 c = piece->transform().position();
            const float radius =
                look::kPieceRadius * v.game.gameObject()->transform().lossyScale().x;
            // Starts at an alpha of 0.35 and falls evenly with time, so it is at 0.175 halfway and
            // gone when the mark expires.
            const uint32_t flash = Color(1, 1, 1, 0.35f * (1 - t)).Packed();
            const Vector2 centre = v.Screen(c);
            const uint32_t mid = list.AddVertex(centre.x, centre.y, flash);
            uint32_t first = 0;
            for (int k = 0; k < 6; ++k) {
                const Vector2 q = v.Screen(Corner(c, radius, k));
                const uint32_t at = list.AddVertex(q.x, q.y, flash);
                if (k == 0) first = at;
            }
            // A fan of six triangles round the centre. The remainder closes it: the last one uses
            // corners 5 and 0.
            for (uint32_t k = 0; k < 6; ++k)
                list.AddTriangle(mid, first + k, first + (k + 1) % 6);
        }
    }
    p.EndPart(kWobblePart);
}

// --- the hover ----------------------------------------------------------------------------

bool Hover::Track(const FeedbackView& v, HoverVeil* veil) {
    // The old state is copied first because the code below overwrites both the veil and the kept
    // piece; the return value compares the two.
    const bool before = active_;
    const GameObject* pieceBefore = piece_.get();
    const bool veilBefore = veil && veil->shown;
    const Rect veilRectBefore = veil ? veil->target : Rect{};

    const GameManager& gm = v.game;
    InputState& input = v.engine.input();
    const Vector2 p = input.pointerPosition();
    // Hover is a mouse's: it moved with no button held. A finger that lifted leaves the
    // pointer where it was, and that must not read as hovering.
    if (input.pointerDownRaw() || input.pointerHeld()) {
        // After a press, hovering stays off until the pointer moves with nothing held.
        armed_ = false;
    } else if (p != lastPointer_) {
        armed_ = true;
    }
    // Stored while a button is held too. Otherwise the first frame after a drag would see the
    // distance dragged as a move and switch hovering on.
    lastPointer_ = p;

    bool veilShown = false;
    bool onPiece = false;
    Ref<GameObject> piece;
    if (armed_) {
        // The interface is asked first and takes the pointer whole: if anything there is hit, even
        // something that is no control, the pieces behind it are not tried.
        if (GameObject* hit = UISystem::HitTest(v.engine, p)) {
            UIGraphic* control = UISystem::ControlFor(hit);
            const auto* rt =
                control ? control->gameObject()->GetComponent<RectTransform>() : nullptr;
            if (auto* b = dynamic_cast<Button*>(control); b && b->interactable && rt) {
                veilShown = true;
                if (veil) {
                    veil->target = rt->screenRect();
                    veil->radius = b->cornerRadius;
                }
            } else if (auto* s = dynamic_cast<SettingsSwitch*>(control);
                       s && s->interactable && rt) {
                veilShown = true;
                if (veil) {
                    veil->target = rt->screenRect();
                    veil->radius = ui::kPanelRadius * 0.6f;
                }
            }
        } else if (!gm.isShifting && !gm.isMoving && !gm.gameOver && gm.cam) {
            // Reached only while the board is at rest and the game is on, so the highlight does
            // not jump between pieces sliding under a still mouse.
            RaycastHit hit;
            if (Physics::Raycast(gm.cam->ScreenPointToRay(p), &hit)) {
                const MouseManager* m = hit.collider->gameObject()->GetComponent<MouseManager>();
                if (m && !m->isDestroyed) {
                    onPiece = true;
                    piece = m->gameObject();
                }
            }
        }
    }
    if (veil) veil->shown = veilShown;
    if (piece_.get() != piece.get() || active_ != onPiece) {
        active_ = onPiece;
        piece_ = piece;
    }

    const bool veilNow = veil && veil->shown;
    return before != active_ || pieceBefore != piece_.get() || veilBefore != veilNow ||
           (veilNow && (veil->target.x != veilRectBefore.x || veil->target.y != veilRectBefore.y));
}

void Hover::AddBounds(const FeedbackView& v, Rect* r) const {
    if (!active_ || !piece_) return;
    const float pieceHalf = 0.62f * v.ppu;
    *r = Union(*r, Around(v.Screen(piece_->transform().position()), pieceHalf, pieceHalf));
}

void Hover::Draw(FeedbackPainter& p) const {
    if (active_ && piece_) {
        DrawList& list = p.list;
        const Vector3 c = piece_->transform().position();
        // Corner works in world units, so the piece radius has to be multiplied by the board's
        // scale to match the piece as shown.
        const float radius =
            look::kPieceRadius * p.view.game.gameObject()->transform().lossyScale().x;
        const uint32_t veilColor = Color(1, 1, 1, 0.14f).Packed();
        const Vector2 centre = p.view.Screen(c);
        const uint32_t mid = list.AddVertex(centre.x, centre.y, veilColor);
        uint32_t first = 0;
        for (int k = 0; k < 6; ++k) {
            const Vector2 corner = p.view.Screen(Corner(c, radius, k));
            const uint32_t vertex = list.AddVertex(corner.x, corner.y, veilColor);
            if (k == 0) first = vertex;
        }
        for (uint32_t k = 0; k < 6; ++k)
            list.AddTriangle(mid, first + k, first + (k + 1) % 6);
    }
    p.EndPart(kHoverPart);
}

// --- the group's outline ------------------------------------------------------------------

namespace {

// Where two of the outline's bands meet at a corner: a disc as wide as the band, hard-edged
// like the bands. At a few pixels across eight sides are round; a feathered circle there
// cost 36 triangles a corner, and an outline round a group has dozens of corners, all
// drawn again at every breath.
void RoundJoin(DrawList& list, Vector2 c, float radius, uint32_t rgba) {
    constexpr int kSides = 8;
    const uint32_t mid = list.AddVertex(c.x, c.y, rgba);
    for (int k = 0; k < kSides; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / kSides;
        list.AddVertex(c.x + radius * std::cos(a), c.y + radius * std::sin(a), rgba);
    }
    // Relies on the rim vertices following the centre without a gap: they are mid + 1 to mid + 8,
    // and the last triangle joins mid + 8 back to mid + 1.
    for (uint32_t k = 0; k < kSides; ++k)
        list.AddTriangle(mid, mid + 1 + k, mid + 1 + (k + 1) % kSides);
}

}  // namespace

bool GroupOutline::Track(const FeedbackView& v, const Selection& selection, bool changed) {
    if (changed) {
        // Rebuilt only when the selection changes, since each piece searches the whole group for
        // its six neighbours. The segments stay in world units, so Draw can project them with the
        // camera as it is then.
        segments_.clear();
        const float radius = kOutlineRadius * v.game.gameObject()->transform().lossyScale().x;
        for (size_t i = 0; i < selection.cells.size(); ++i) {
            const Cell cell = HexBoard::CellOfSlot(selection.cells[i]);
            const Vector3 c = selection.positions[i];
            for (int k = 0; k < 6; ++k) {
                // Neighbour k has to be the one across the edge from corner k to k + 1. An edge
                // shared with the group is dropped from both sides, so two touching pieces keep 10
                // of their 12 edges.
                const Cell n = HexBoard::EdgeNeighbour(cell, k);
                // A slot match alone is not enough: the column and row tests turn away a neighbour
                // off the board even if its slot number equals that of a selected cell.
                const bool inside = std::find(selection.cells.begin(), selection.cells.end(),
                                              HexBoard::Slot(n)) != selection.cells.end() &&
                                    n.x >= 0 && n.x < HexBoard::kColumns && n.y >= 0;
                if (!inside) segments_.push_back({Corner(c, radius, k), Corner(c, radius, k + 1)});
            }
        }
    }
    // Every change starts the fade again, so without motion a new group fades in instead of
    // appearing at full strength.
    if (changed) shownAt_ = v.clock;
    still_ = !v.motion;
    if (still_) {
        // No breathing: the outline fades in once and then holds still.
        fade_ = std::clamp((v.clock - shownAt_) / kStillFade, 0.0f, 1.0f);
        const bool fading = !selection.empty() && v.clock - shownAt_ <= kStillFade + 1e-4f;
        return changed || fading;
    }
    fade_ = 1;
    // Clock times from 2.00 to 2.03 all fall on step 60, and no redraw is asked for until step 61
    // begins.
    const long pulseStep = static_cast<long>(std::floor(v.clock * kPulseSteps));
    const bool pulseMoved = !selection.empty() && pulseStep != pulseStep_;
    pulseStep_ = pulseStep;
    return changed || pulseMoved;
}

void GroupOutline::AddBounds(const FeedbackView& v, Rect* r) const {
    for (const Segment& s : segments_) {
        const Vector2 a = v.Screen(s.a), b = v.Screen(s.b);
        const float pad = (kOutlineHalfWidth * 1.6f) * v.ppu + 2;
        *r = Union(*r, Around(a, pad, pad));
        *r = Union(*r, Around(b, pad, pad));
    }
}

void GroupOutline::Draw(FeedbackPainter& p) const {
    if (!segments_.empty()) {
        const float ppu = p.view.ppu;
        // The time comes from the step Track stored, not from the clock, so a redraw between two
        // steps paints the same picture as before.
        const float at = static_cast<float>(pulseStep_) / kPulseSteps;
        // Runs from 0 (warm colour, thinnest) to 1 (white, thickest). The still value of 0.5 gives
        // the middle colour and a width factor of exactly 1.
        const float beat = still_ ? 0.5f : 0.5f + 0.5f * std::sin(at * 2 * kPi / kPulsePeriod);
        const Color c = WithAlpha(Mix(kOutlineWarm, {1, 1, 1, 1}, beat), fade_);
        const float half = kOutlineHalfWidth * (0.85f + 0.3f * beat) * ppu;
        // A dark line under the bright one keeps it clear on light pieces too.
        const Color dark{0.03f, 0.04f, 0.09f, 0.9f * fade_};
        const float darkHalf = half + std::max(1.5f, 0.02f * ppu);
        // The whole dark outline is drawn before any of the bright one. Done segment by segment,
        // the dark rim of one would cover the bright end of its neighbour.
        for (const auto& [halfWidth, color] : {std::pair{darkHalf, dark}, std::pair{half, c}}) {
            const uint32_t rgba = color.Packed();
            for (const Segment& s : segments_) {
                const Vector2 a = p.view.Screen(s.a), b = p.view.Screen(s.b);
                p.list.AddBand(a, b, halfWidth, rgba);
                // One join per segment is enough: the segments all run the same way round the
                // group, so where one ends another starts, and that one brings the disc.
                RoundJoin(p.list, a, halfWidth, rgba);
            }
        }
    }
    p.EndPart(kOutlinePart);
}

// --- the group's value --------------------------------------------------------------------

void GroupValue::Track(const FeedbackView& v, const Selection& selection, bool changed) {
    // With nothing selected the old place and value stay as they are, which is why AddBounds and
    // Draw test the selection themselves.
    if (!changed || selection.empty()) return;
    // The value shows above the group's top piece, centred over the group.
    const float scale = v.game.gameObject()->transform().lossyScale().x;
    // Height comes from the highest piece and x from the average of all, so pieces at x = 0, 1 and
    // 2 put the value over x = 1.
    Vector3 top = selection.positions.front();
    float sumX = 0;
    for (const Vector3& c : selection.positions) {
        sumX += c.x;
        if (c.y > top.y) top = c;
    }
    top_ = {sumX / static_cast<float>(selection.positions.size()), top.y + 0.62f * scale, top.z};

    int entries = 0;
    // Entries are counted, not distinct pieces: one listed twice adds 400 before the bonus, in
    // line with what PopValue expects.
    for (const Piece& piece : v.game.adjacents) {
        if (piece && piece->GetComponent<MouseManager>()) ++entries;
    }
    // A hint selects nothing, so the adjacency list does not describe its group; the score that
    // came with the hint is used instead.
    value_ = selection.hint ? selection.hintScore : Feedback::PopValue(entries);
}

void GroupValue::AddBounds(const FeedbackView& v, const Selection& selection, Rect* r) const {
    if (!selection.empty()) *r = Union(*r, Around(v.Screen(top_), 1.6f * v.ppu, 0.3f * v.ppu));
}

void GroupValue::Draw(FeedbackPainter& p, const Selection& selection) const {
    if (!selection.empty() && value_ > 0) {
        const std::string text = Signed(value_);
        const float px = std::round(0.36f * p.view.ppu);
        const Vector2 at = p.view.Screen(top_);
        const float w = p.font->MeasureText(text, px) + px * 0.9f, h = px * 1.35f;
        // Keeps the pill 4 px inside the screen: one 100 px wide on a 400 px screen starts between
        // 4 and 296. The inner max is for a pill wider than the screen, where the upper limit
        // would fall below the lower one, which std::clamp does not allow.
        const float x = std::clamp(at.x - w / 2, 4.0f,
                                   std::max(4.0f, p.view.engine.screenWidth() - w - 4));
        uidraw::FillRoundedRect(p.list, {x, at.y - h / 2, w, h}, h / 2,
                                {0.06f, 0.07f, 0.12f, 0.86f});
        // Centred on the pill, not on the group, so the text follows when the pill is pushed in
        // from the edge.
        p.font->AppendText(p.list, text, x + w / 2, at.y - px * 0.36f, px, ui::kHighlight,
                           TextAlign::Center);
    }
    p.EndPart(kValuePart);
}

// --- the pop labels -----------------------------------------------------------------------

void PopLabels::Add(const std::string& text, Vector2 at, bool big, float clock) {
    // The sideways drift is in world units, turned into pixels when drawn, so that pops close
    // together spread apart. It comes from this effect's own generator; the big label rises
    // straight and draws no number.
    std::uniform_real_distribution<float> drift(-0.25f, 0.25f);
    labels_.push_back({text, at, big ? 0.0f : drift(rng_), clock,
                       big ? kBigLabelLife : kPopLabelLife, big, ++made_});
}

bool PopLabels::Track(const FeedbackView& v) {
    still_ = !v.motion;
    const GameManager& gm = v.game;
    const int score = v.gui.score;
    const int gained = score - lastScore_;
    // Updated for a fall as well, so after a score goes back the next gain is measured from the
    // new value.
    lastScore_ = score;
    if (gained > 0) {
        // A pop: its pieces are still on the grid in this frame, marked destroyed.
        Vector3 sum{};
        int popped = 0;
        const Grid<Piece>& grid = gm.cloneArray;
        for (int y = 0; y < grid.height(); ++y) {
            for (int x = 0; x < std::min(grid.width(), HexBoard::RowWidth(y)); ++x) {
                GameObject* o = grid(x, y).get();
                const MouseManager* m = o ? o->GetComponent<MouseManager>() : nullptr;
                if (!m || !m->isDestroyed) continue;
                sum = sum + o->transform().position();
                ++popped;
            }
        }
        // None popped: a score change without a pop (the end of a game).
        if (popped > 0) {
            // The label starts at the average position of the popped pieces. It is projected once,
            // here, and stays at that screen point while the pieces go.
            Add(Signed(gained), v.Screen(sum * (1.0f / static_cast<float>(popped))), false,
                v.clock);

            // Play emptied the board: every mode but chill pays the board-clear bonus.
            const Transform& boardTransform = gm.gameObject()->transform();
            // Looks at the board object's children, not at the grid: a single one that is not a
            // destroyed piece is enough to end the loop and rule out a cleared board.
            bool emptied = true;
            for (int i = 0; i < boardTransform.childCount() && emptied; ++i) {
                const MouseManager* m =
                    boardTransform.GetChild(i)->gameObject()->GetComponent<MouseManager>();
                if (!m || !m->isDestroyed) emptied = false;
            }
            if (emptied && !gm.chillMode && gm.box) {
                const Vector3 centre = gm.box->transform().position();
                // The box's position is used as screen pixels as it stands, unlike a piece's,
                // which goes through Screen. The figure is fixed text, so a different bonus has to
                // be changed here too.
                Add("+3,000", {centre.x, centre.y}, true, v.clock);
            }
        }
    }
    // Expired labels go before the result is taken, so true means at least one is still moving or
    // fading.
    std::erase_if(labels_, [&v](const Label& l) { return v.clock - l.born > l.life; });
    return !labels_.empty();
}

void PopLabels::AddBounds(const FeedbackView& v, Rect* r) const {
    const float ppu = v.ppu;
    for (const Label& l : labels_) {
        // The rectangle covers the whole path from birth to end, with the drift added on both
        // sides and the rise on top, so it stays the same as the label ages.
        const float rise = (l.big ? 0.6f : 0.9f) * ppu;
        const float halfW = (l.big ? 2.2f : 1.3f) * ppu, halfH = (l.big ? 0.6f : 0.38f) * ppu;
        *r = Union(*r, Rect{l.at.x - halfW - std::abs(l.drift) * ppu, l.at.y - halfH,
                            2 * halfW + 2 * std::abs(l.drift) * ppu, 2 * halfH + rise});
    }
}

PopLabels::PointsLook PopLabels::LookAt(float age, float life) {
    // The selection pill's ground, a touch denser: over lemon or pearl the amber digits
    // keep well over 4.5:1.
    const Color ground{0.06f, 0.07f, 0.12f, 0.9f};
    float alpha = 1;
    // A life no longer than the solid time never fades, and the test also keeps the divisor below
    // above zero.
    if (age > kSolidSeconds && life > kSolidSeconds) {
        const float k = std::clamp((age - kSolidSeconds) / (life - kSolidSeconds), 0.0f, 1.0f);
        // Slow at first, then quicker: halfway through the fade the text is still at 0.75 and the
        // ground at 0.9 * 0.75 = 0.675.
        alpha = 1 - k * k;
    }
    return {WithAlpha(ui::kHighlight, alpha), WithAlpha(ground, ground.a * alpha)};
}

// Points rising from where they were scored.
void PopLabels::Draw(FeedbackPainter& p) const {
    const float ppu = p.view.ppu;
    for (const Label& l : labels_) {
        const float t = std::clamp((p.view.clock - l.born) / l.life, 0.0f, 1.0f);
        const float fadeIn = l.big ? 0.12f : 0.1f;
        // This fade is the big label's: up over the first 0.12 of its life, then down by a square,
        // so at t = 0.56 it is at 0.75. The points take theirs from LookAt.
        const float alpha =
            t < fadeIn ? t / fadeIn : 1 - std::pow((t - fadeIn) / (1 - fadeIn), 2.0f);
        // Quick at first and slowing to a stop: at half its life a label has made three quarters
        // of its rise.
        const float rise = still_ ? 0.0f : (l.big ? 0.6f : 0.9f) * ppu * (1 - (1 - t) * (1 - t));
        const Vector2 at{l.at.x + (still_ ? 0.0f : l.drift * ppu * t), l.at.y + rise};
        if (l.big) {
            ShadowedText(p.list, *p.font, "board clear", {at.x, at.y + 0.55f * ppu},
                         std::round(0.5f * ppu), WithAlpha(ui::kText, alpha));
            ShadowedText(p.list, *p.font, l.text, {at.x, at.y - 0.2f * ppu},
                         std::round(1.0f * ppu), WithAlpha(ui::kHighlight, alpha));
        } else {
            const PointsLook look = LookAt(p.view.clock - l.born, l.life);
            const float px = std::round(0.52f * ppu);
            const float w = p.font->MeasureText(l.text, px) + px * 0.8f, h = px * 1.3f;
            uidraw::FillRoundedRect(p.list, {at.x - w / 2, at.y - h / 2, w, h}, h / 2, look.ground);
            p.font->AppendText(p.list, l.text, at.x, at.y - px * 0.36f, px, look.text,
                               TextAlign::Center);
        }
        // Keyed by the label's own number, not its place in the list, so when an older label is
        // erased the others keep their keys.
        p.EndPart(kFirstLabelPart + l.id);
    }
}

// --- the countdowns -----------------------------------------------------------------------

bool CountdownRings::Track(const FeedbackView& v, Color usual, Scene* scene) {
    const GameManager& gm = v.game;
    const GUIManager& g = v.gui;
    auto paint = [&](Text* label, bool urgent, bool pulsing, float phase) {
        if (!label) return;
        Color c = usual;
        if (urgent) {
            // A gentle beat: bright on the beat, easing back to the urgent red.
            const float beat = pulsing ? 0.5f + 0.5f * std::cos(2 * kPi * phase) : 0.0f;
            // On the beat the colour goes 45 % of the way to the pale tint. Without a pulse the
            // mix is zero, which leaves the plain urgent red.
            c = Mix(kUrgent, {1, 0.85f, 0.8f, 1}, 0.45f * beat);
        }
        // Written only when it differs, so a calm counter asks for no redraw. The same path puts
        // the usual colour back once the urgency has passed.
        if (!(label->color == c)) {
            label->color = c;
            if (scene) scene->Touch();
        }
    };
    // The limit itself counts: the timer is urgent from exactly 5 seconds down.
    urgentTimer_ = gm.timedMode && gm.timerCount <= kUrgentSeconds;
    // The beat falls on each whole second of the countdown.
    const float seconds = gm.timerCount;
    paint(g.timerText.get(), urgentTimer_, gm.isCountingDown, seconds - std::floor(seconds));
    urgentMoves_ = gm.chalMode && g.movesLeft <= kUrgentMoves;
    // Moves have no running time of their own, so the clock serves as the phase and the counter
    // beats once a second.
    paint(g.countText.get(), urgentMoves_, g.movesLeft > 0, v.clock);
    // Still again once time's up or the moves are spent: nothing left to count down.
    if (urgentTimer_ && !gm.isCountingDown) urgentTimer_ = false;
    // Cleared only after painting: at zero the label keeps its steady red, while the ring and its
    // redraws stop.
    if (urgentMoves_ && g.movesLeft <= 0) urgentMoves_ = false;
    return urgentTimer_ || urgentMoves_;
}

void CountdownRings::AddBounds(const FeedbackView& v, Rect* r) const {
    if (urgentTimer_ && v.gui.timerText) *r = Union(*r, ScreenRectOf(*v.gui.timerText));
    if (urgentMoves_ && v.gui.countText) *r = Union(*r, ScreenRectOf(*v.gui.countText));
}

// A ring that beats round the counter.
void CountdownRings::Draw(FeedbackPainter& p) const {
    const GameManager& gm = p.view.game;
    auto ring = [&](const Ref<Text>& label, float phase) {
        if (!label) return;
        const Rect r = ScreenRectOf(*label);
        // The phase counts in whole beats: 0 is the brightest, with an alpha of 0.75, and 0.5 the
        // faintest, at 0.25.
        const float beat = 0.5f + 0.5f * std::cos(2 * kPi * phase);
        uidraw::StrokeRoundedRect(p.list, r, r.height / 2, 3 * p.canvasScale,
                                  WithAlpha(kUrgent, 0.25f + 0.5f * beat));
    };
    // The same phase as the label's colour in Track, so ring and digits beat together: at 4.0
    // seconds both are brightest, at 4.5 faintest.
    if (urgentTimer_) ring(p.view.gui.timerText, gm.timerCount - std::floor(gm.timerCount));
    if (urgentMoves_) ring(p.view.gui.countText, p.view.clock);
}

}  // namespace hb::scenes
