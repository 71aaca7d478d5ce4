#include "scenes/Feedback.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "hud/GameHelp.h"
#include "pieces/MouseManager.h"
#include "platform/Scene.h"
#include "platform/text/Font.h"
#include "prefs/Prefs.h"
#include "scenes/HudWidgets.h"
#include "scenes/Look.h"

namespace hb::scenes {

namespace {

constexpr float kPi = 3.14159265f;

// The outline runs through the middle of the gap round the group (world units of the
// unscaled board: pieces have radius 0.535, cells are 0.577 to their corner).
constexpr float kOutlineRadius = 0.57f;
constexpr float kOutlineHalfWidth = 0.042f;
constexpr float kPulsePeriod = 1.1f;  // seconds
// The outline breathes slowly: thirty steps a second look as smooth as every refresh (a
// step moves its colour by a few levels at most) and draw half the frames.
constexpr float kPulseSteps = 30.0f;
constexpr float kWobbleTime = 0.32f;
constexpr float kWobbleDegrees = 8.0f;
constexpr float kPopLabelLife = 0.9f;
constexpr float kBigLabelLife = 1.8f;
constexpr float kUrgentSeconds = 5.0f;
constexpr int kUrgentMoves = 3;
const Color kUrgent{1.0f, 0.33f, 0.28f, 1};
const Color kOutlineWarm{1.0f, 0.76f, 0.3f, 1};

// The effects' names on screen, one per part of the layer; labels count on from the last.
enum : uint64_t {
    kGoalBarPart = 1,
    kWobblePart,
    kHoverPart,
    kOutlinePart,
    kValuePart,
    kFirstLabelPart,
};

// A key for one part of a thing on screen, well away from the keys of the things
// themselves (their addresses). Were two ever to meet, that frame is drawn whole.
uint64_t PartKey(const void* thing, uint64_t part) {
    uint64_t z = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(thing)) ^
                 (part * 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
    return {x0, y0, x1 - x0, y1 - y0};
}
Rect Around(Vector2 c, float halfW, float halfH) {
    return {c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

Vector3 Corner(Vector3 centre, float radius, int k) {
    const float a = (90.0f + 60.0f * static_cast<float>(k)) * kPi / 180.0f;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z};
}

void Quad(DrawList& list, Vector2 a, Vector2 b, float half, uint32_t rgba) {
    const Vector2 d = b - a;
    const float len = d.Length();
    if (len <= 0) return;
    const Vector2 n{-d.y / len * half, d.x / len * half};
    const uint32_t v0 = list.AddVertex(a.x + n.x, a.y + n.y, rgba);
    const uint32_t v1 = list.AddVertex(b.x + n.x, b.y + n.y, rgba);
    const uint32_t v2 = list.AddVertex(b.x - n.x, b.y - n.y, rgba);
    const uint32_t v3 = list.AddVertex(a.x - n.x, a.y - n.y, rgba);
    list.AddTriangle(v0, v1, v2);
    list.AddTriangle(v0, v2, v3);
}

// Text with a dark halo round it and a soft shadow under it, so it reads on every piece
// colour (a one-sided shadow alone left light text on amber or jade at under 2:1).
void ShadowedText(DrawList& list, Font& font, const std::string& text, Vector2 centre, float px,
                  Color color) {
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
    return "+" + std::to_string(v);
}

}  // namespace

// --- the hover veil -------------------------------------------------------------------------

void HoverVeil::Draw(UIDrawContext& ctx, const Rect& /*screenRect*/) {
    if (!shown) return;
    uidraw::FillRoundedRect(ctx.list, target, radius * ctx.canvasScale, {1, 1, 1, 0.1f});
}

// --- names and values ---------------------------------------------------------------------

std::string Feedback::ModeName(int levelSelected) {
    switch (levelSelected) {
        case 0:
            return "classic \xC2\xB7 4 colours";
        case 6:
            return "classic \xC2\xB7 5 colours";
        case 7:
            return "classic \xC2\xB7 6 colours";
        case 2:
            return "additive \xC2\xB7 4 colours";
        case 8:
            return "additive \xC2\xB7 5 colours";
        case 9:
            return "additive \xC2\xB7 6 colours";
        case 3:
            return "challenge";
        case 4:
            return "timed";
        case 5:
            return "chill";
        case 1:
            return "progressive";
        default:
            return "";
    }
}

int Feedback::PopValue(int entries) {
    // The pop counts every entry of the group (a piece listed twice scores twice), and
    // UpdateScore adds the bonus for that many.
    return entries * 200 + GUIManager::GroupBonus(entries);
}

// --- per frame ------------------------------------------------------------------------------

void Feedback::Start() {
    levelNum_ = prefs::LevelSelected();
    if (modeText) modeText->SetText(ModeName(levelNum_));
    if (gui) lastScore_ = gui->score;
}

Vector2 Feedback::Screen(Vector3 world) const {
    const GameManager* gm = game.get();
    if (!gm || !gm->cam) return {};
    const Vector3 s = gm->cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void Feedback::Update() {
    clock_ += Time::deltaTime();
    GameManager* gm = game.get();
    GUIManager* g = gui.get();
    if (!gm || !g) return;

    if (bestText) {
        const int best = prefs::HighScore(levelNum_);
        bestText->SetText("best: " + std::to_string(best));
    }
    const bool paused = g->pauseText && g->pauseText->activeSelf();
    if (pauseSymbol) pauseSymbol->SetActive(!paused);
    if (playSymbol) playSymbol->SetActive(paused);

    const Rect before = bounds_;
    const bool hoverBefore = hoverPiece_.active;
    const GameObject* hoverPieceBefore = hoverPiece_.piece.get();
    const bool veilBefore = veil && veil->shown;
    const Rect veilRectBefore = veil ? veil->target : Rect{};

    const bool selectionChanged = TrackSelection();
    const long pulseStep = static_cast<long>(std::floor(clock_ * kPulseSteps));
    const bool pulseMoved = !selection_.empty() && pulseStep != pulseStep_;
    pulseStep_ = pulseStep;
    TrackPops();
    TrackTaps();
    TrackHover();
    TrackCountdowns();
    std::erase_if(labels_, [this](const Label& l) { return clock_ - l.born > l.life; });
    UpdateBounds();

    const bool animating = selectionChanged || pulseMoved || !labels_.empty() || wobble_.active ||
                           urgentTimer_ || urgentMoves_;
    const bool veilNow = veil && veil->shown;
    const bool hoverChanged =
        hoverBefore != hoverPiece_.active || hoverPieceBefore != hoverPiece_.piece.get() ||
        veilBefore != veilNow ||
        (veilNow && (veil->target.x != veilRectBefore.x || veil->target.y != veilRectBefore.y));
    const bool endedNow = before.width > 0 && bounds_.width <= 0;
    if ((animating || hoverChanged || endedNow) && gameObject()->scene()) {
        gameObject()->scene()->Touch();
    }
}

bool Feedback::TrackSelection() {
    const GameManager* gm = game.get();
    std::vector<int> cells;
    std::vector<Vector3> positions;
    const Grid<Piece>& grid = gm->cloneArray;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < std::min(grid.width(), HexBoard::RowWidth(y)); ++x) {
            GameObject* o = grid(x, y).get();
            if (!o || !o->activeInHierarchy()) continue;
            const MouseManager* m = o->GetComponent<MouseManager>();
            if (!m || !m->isSelected || m->isDestroyed) continue;
            cells.push_back(HexBoard::Slot({x, y}));
            positions.push_back(o->transform().position());
        }
    }
    // A hint borrows the selection's outline for its group, without selecting it.
    const GameHelp* help = GameHelp::instance.get();
    const bool hint = help && help->hintShown;
    if (hint) {
        cells.clear();
        positions.clear();
        for (const Cell& c : help->hintCells) {
            GameObject* o = grid(c.x, c.y).get();
            if (!o) continue;
            cells.push_back(c.x + 8 * c.y);
            positions.push_back(o->transform().position());
        }
    }
    if (cells == selection_ && positions == selectionPositions_) return false;
    selection_ = std::move(cells);
    selectionPositions_ = std::move(positions);
    outline_.clear();
    if (selection_.empty()) return true;

    const float scale = gm->gameObject()->transform().lossyScale().x;
    const float radius = kOutlineRadius * scale;
    Vector3 top = selectionPositions_.front();
    float sumX = 0;
    for (size_t i = 0; i < selection_.size(); ++i) {
        const Cell cell = HexBoard::CellOfSlot(selection_[i]);
        const Vector3 c = selectionPositions_[i];
        sumX += c.x;
        if (c.y > top.y) top = c;
        for (int k = 0; k < 6; ++k) {
            const Cell n = HexBoard::EdgeNeighbour(cell, k);
            const bool inside = std::find(selection_.begin(), selection_.end(),
                                          HexBoard::Slot(n)) != selection_.end() &&
                                n.x >= 0 && n.x < HexBoard::kColumns && n.y >= 0;
            if (!inside) outline_.push_back({Corner(c, radius, k), Corner(c, radius, k + 1)});
        }
    }
    // The value shows above the group's top piece, centred over the group.
    selectionTop_ = {sumX / static_cast<float>(selection_.size()), top.y + 0.62f * scale, top.z};

    int entries = 0;
    for (const Piece& p : gm->adjacents) {
        if (p && p->GetComponent<MouseManager>()) ++entries;
    }
    selectionValue_ = hint ? help->hintScore : PopValue(entries);
    return true;
}

void Feedback::AddLabel(const std::string& text, Vector2 at, bool big) {
    std::uniform_real_distribution<float> drift(-0.25f, 0.25f);
    labels_.push_back({text, at, big ? 0.0f : drift(rng_), clock_,
                       big ? kBigLabelLife : kPopLabelLife, big, ++labelsMade_});
}

void Feedback::TrackPops() {
    const GameManager* gm = game.get();
    const int score = gui->score;
    const int gained = score - lastScore_;
    lastScore_ = score;
    if (gained <= 0) return;

    // A pop: its pieces are still on the grid in this frame, marked destroyed.
    Vector3 sum{};
    int popped = 0;
    const Grid<Piece>& grid = gm->cloneArray;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < std::min(grid.width(), HexBoard::RowWidth(y)); ++x) {
            GameObject* o = grid(x, y).get();
            const MouseManager* m = o ? o->GetComponent<MouseManager>() : nullptr;
            if (!m || !m->isDestroyed) continue;
            sum = sum + o->transform().position();
            ++popped;
        }
    }
    if (popped == 0) return;  // a score change without a pop (the end of a game)
    AddLabel(Signed(gained), Screen(sum * (1.0f / static_cast<float>(popped))), false);

    // Play emptied the board: every mode but chill pays the board-clear bonus for it.
    const Transform& boardTransform = gm->gameObject()->transform();
    bool emptied = true;
    for (int i = 0; i < boardTransform.childCount() && emptied; ++i) {
        const MouseManager* m =
            boardTransform.GetChild(i)->gameObject()->GetComponent<MouseManager>();
        if (!m || !m->isDestroyed) emptied = false;
    }
    if (emptied && !gm->chillMode && gm->box) {
        const Vector3 centre = gm->box->transform().position();
        AddLabel("+3000", {centre.x, centre.y}, true);
    }
}

void Feedback::TrackTaps() {
    if (MouseManager::lastTapFrame == Time::frameCount()) {
        const MouseManager* m = MouseManager::lastTapped.get();
        // The tap arrived and selected nothing: a lone piece.
        if (m && !m->isSelected && !m->isDestroyed) {
            wobble_ = {true, m->gameObject(), clock_};
        }
    }
    if (wobble_.active && (!wobble_.piece || clock_ - wobble_.born > kWobbleTime)) {
        wobble_ = {};
    }
}

void Feedback::TrackHover() {
    const GameManager* gm = game.get();
    InputState& input = engine().input();
    const Vector2 p = input.pointerPosition();
    // Hover is a mouse's: it moved with no button held. A finger that lifted leaves the
    // pointer where it was, and that must not read as hovering.
    if (input.pointerDownRaw() || input.pointerHeld()) {
        hoverArmed_ = false;
    } else if (p != lastPointer_) {
        hoverArmed_ = true;
    }
    lastPointer_ = p;

    bool veilShown = false;
    PieceMark piece;
    if (hoverArmed_) {
        if (GameObject* hit = UISystem::HitTest(engine(), p)) {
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
        } else if (!gm->isShifting && !gm->isMoving && !gm->gameOver && gm->cam) {
            RaycastHit hit;
            if (Physics::Raycast(gm->cam->ScreenPointToRay(p), &hit)) {
                const MouseManager* m = hit.collider->gameObject()->GetComponent<MouseManager>();
                if (m && !m->isDestroyed) piece = {true, m->gameObject(), clock_};
            }
        }
    }
    if (veil) veil->shown = veilShown;
    if (hoverPiece_.piece.get() != piece.piece.get() || hoverPiece_.active != piece.active) {
        hoverPiece_ = piece;
    }
}

void Feedback::TrackCountdowns() {
    const GameManager* gm = game.get();
    GUIManager* g = gui.get();
    auto paint = [this](Text* label, bool urgent, bool pulsing, float phase) {
        if (!label) return;
        Color c = countdownColor;
        if (urgent) {
            // A gentle beat: bright on the beat, easing back to the urgent red.
            const float beat = pulsing ? 0.5f + 0.5f * std::cos(2 * kPi * phase) : 0.0f;
            c = Mix(kUrgent, {1, 0.85f, 0.8f, 1}, 0.45f * beat);
        }
        if (!(label->color == c)) {
            label->color = c;
            if (gameObject()->scene()) gameObject()->scene()->Touch();
        }
    };
    urgentTimer_ = gm->timedMode && gm->timerCount <= kUrgentSeconds;
    // The beat falls on each whole second of the countdown.
    const float seconds = gm->timerCount;
    paint(g->timerText.get(), urgentTimer_, gm->isCountingDown, seconds - std::floor(seconds));
    urgentMoves_ = gm->chalMode && g->movesLeft <= kUrgentMoves;
    paint(g->countText.get(), urgentMoves_, g->movesLeft > 0, clock_);
    // Still again once time's up or the moves are spent: nothing left to count down.
    if (urgentTimer_ && !gm->isCountingDown) urgentTimer_ = false;
    if (urgentMoves_ && g->movesLeft <= 0) urgentMoves_ = false;
}

void Feedback::UpdateBounds() {
    const GameManager* gm = game.get();
    Rect r;
    const float ppu = gm->cam ? 1.0f / std::max(1e-6f, gm->cam->UnitsPerPixel()) : 1.0f;
    for (const Segment& s : outline_) {
        const Vector2 a = Screen(s.a), b = Screen(s.b);
        const float pad = (kOutlineHalfWidth * 1.6f) * ppu + 2;
        r = Union(r, Around(a, pad, pad));
        r = Union(r, Around(b, pad, pad));
    }
    if (!selection_.empty()) r = Union(r, Around(Screen(selectionTop_), 1.6f * ppu, 0.3f * ppu));
    for (const Label& l : labels_) {
        const float rise = (l.big ? 0.6f : 0.9f) * ppu;
        const float halfW = (l.big ? 2.2f : 1.3f) * ppu, halfH = (l.big ? 0.6f : 0.3f) * ppu;
        r = Union(r, Rect{l.at.x - halfW - std::abs(l.drift) * ppu, l.at.y - halfH,
                          2 * halfW + 2 * std::abs(l.drift) * ppu, 2 * halfH + rise});
    }
    const float pieceHalf = 0.62f * ppu;
    if (wobble_.active && wobble_.piece) {
        r = Union(r, Around(Screen(wobble_.piece->transform().position()), pieceHalf, pieceHalf));
    }
    if (hoverPiece_.active && hoverPiece_.piece) {
        r = Union(r,
                  Around(Screen(hoverPiece_.piece->transform().position()), pieceHalf, pieceHalf));
    }
    if (urgentTimer_ && gui->timerText) {
        r = Union(r, gui->timerText->gameObject()->GetComponent<RectTransform>()->screenRect());
    }
    if (urgentMoves_ && gui->countText) {
        r = Union(r, gui->countText->gameObject()->GetComponent<RectTransform>()->screenRect());
    }
    bounds_ = r;
}

// --- drawing --------------------------------------------------------------------------------

void Feedback::Draw(UIDrawContext& ctx, const Rect& /*screenRect*/) {
    GameManager* gm = game.get();
    GUIManager* g = gui.get();
    if (!gm || !g || !gm->cam) return;
    DrawList& list = ctx.list;
    const float ppu = 1.0f / std::max(1e-6f, gm->cam->UnitsPerPixel());
    // Each effect is its own thing on screen: a label rising at one end of the board and a
    // selection breathing at the other redraw their own two small rectangles, not one box
    // around both with the board under it.
    DrawList::SpanMark mark = list.MarkSpan();
    auto endPart = [&](uint64_t part) {
        list.CloseSpan(PartKey(this, part), mark);
        mark = list.MarkSpan();
    };

    // Progress toward the level's goal, along the foot of the progressive panel.
    if (gm->progMode && g->progPanel && g->progPanel->activeInHierarchy() && gm->progMIN > 0) {
        const Rect panel = g->progPanel->GetComponent<RectTransform>()->screenRect();
        const float k = ctx.canvasScale;
        const Rect track{panel.x + 40 * k, panel.y + 10 * k, panel.width - 80 * k, 8 * k};
        const float done =
            std::clamp(static_cast<float>(g->score) / static_cast<float>(gm->progMIN), 0.0f, 1.0f);
        uidraw::FillRoundedRect(list, track, track.height / 2, {1, 1, 1, 0.12f});
        if (done > 0) {
            uidraw::FillRoundedRect(list, {track.x, track.y, track.width * done, track.height},
                                    track.height / 2, ui::kAccent);
        }
    }
    endPart(kGoalBarPart);

    // A lone piece that took a tap wobbles: its slot and a turned copy are drawn over it.
    if (wobble_.active && wobble_.piece) {
        GameObject* piece = wobble_.piece.get();
        const float t = std::clamp((clock_ - wobble_.born) / kWobbleTime, 0.0f, 1.0f);
        const float degrees = kWobbleDegrees * std::sin(t * 3 * 2 * kPi) * (1 - t);
        const float a = degrees * kPi / 180.0f, ca = std::cos(a), sa = std::sin(a);
        auto drawMesh = [&](const MeshRenderer& r, bool turned) {
            if (!r.mesh) return;
            const Matrix4 m = r.gameObject()->transform().localToWorldMatrix();
            const Color tint = r.color();
            const uint32_t base = list.VertexCount();
            for (const MeshVertex& v : r.mesh->vertices) {
                const Vector3 local = turned ? Vector3{v.pos.x * ca - v.pos.y * sa,
                                                       v.pos.x * sa + v.pos.y * ca, v.pos.z}
                                             : v.pos;
                const Vector2 s = Screen(m.MultiplyPoint(local));
                list.AddVertex(s.x, s.y, (v.color * tint).Packed());
            }
            list.AddTriangles(base, r.mesh->indices);
        };
        // The slot under it, so the piece itself does not show behind the turned copy.
        const Grid<Piece>& grid = gm->cloneArray;
        for (int y = 0; y < grid.height(); ++y) {
            for (int x = 0; x < grid.width(); ++x) {
                if (grid(x, y).get() != piece) continue;
                if (GameObject* tile = gm->tiles(x, y).get()) {
                    if (auto* r = tile->GetComponent<MeshRenderer>()) drawMesh(*r, false);
                }
            }
        }
        if (auto* r = piece->GetComponent<MeshRenderer>()) drawMesh(*r, true);
        for (int i = 0; i < piece->transform().childCount(); ++i) {
            GameObject* icon = piece->transform().GetChild(i)->gameObject();
            if (!icon->activeSelf()) continue;
            if (auto* r = icon->GetComponent<MeshRenderer>()) drawMesh(*r, true);
        }
    }
    endPart(kWobblePart);

    // The piece under a hovering mouse lights up a little.
    if (hoverPiece_.active && hoverPiece_.piece) {
        const Vector3 c = hoverPiece_.piece->transform().position();
        const float radius = look::kPieceRadius * gm->gameObject()->transform().lossyScale().x;
        const uint32_t veilColor = Color(1, 1, 1, 0.14f).Packed();
        const Vector2 centre = Screen(c);
        const uint32_t mid = list.AddVertex(centre.x, centre.y, veilColor);
        uint32_t first = 0;
        for (int k = 0; k < 6; ++k) {
            const Vector2 p = Screen(Corner(c, radius, k));
            const uint32_t v = list.AddVertex(p.x, p.y, veilColor);
            if (k == 0) first = v;
        }
        for (uint32_t k = 0; k < 6; ++k)
            list.AddTriangle(mid, first + k, first + (k + 1) % 6);
    }
    endPart(kHoverPart);

    // The selected group: an outline that breathes between warm and white.
    if (!outline_.empty()) {
        const float at = static_cast<float>(pulseStep_) / kPulseSteps;
        const float beat = 0.5f + 0.5f * std::sin(at * 2 * kPi / kPulsePeriod);
        const Color c = Mix(kOutlineWarm, {1, 1, 1, 1}, beat);
        const float half = kOutlineHalfWidth * (0.85f + 0.3f * beat) * ppu;
        // A dark line under the bright one keeps it clear on light pieces too.
        const Color dark{0.03f, 0.04f, 0.09f, 0.9f};
        const float darkHalf = half + std::max(1.5f, 0.02f * ppu);
        for (const auto& [halfWidth, color] : {std::pair{darkHalf, dark}, std::pair{half, c}}) {
            const uint32_t rgba = color.Packed();
            for (const Segment& s : outline_) {
                const Vector2 a = Screen(s.a), b = Screen(s.b);
                Quad(list, a, b, halfWidth, rgba);
                uidraw::FillCircle(list, a, halfWidth, color, 0.8f);
            }
        }
    }
    endPart(kOutlinePart);

    Font* font = ctx.font;
    if (!font) return;

    // What the selection would score, on a pill above it.
    if (!selection_.empty() && selectionValue_ > 0) {
        const std::string text = Signed(selectionValue_);
        const float px = std::round(0.36f * ppu);
        const Vector2 at = Screen(selectionTop_);
        const float w = font->MeasureText(text, px) + px * 0.9f, h = px * 1.35f;
        const float x =
            std::clamp(at.x - w / 2, 4.0f, std::max(4.0f, engine().screenWidth() - w - 4));
        uidraw::FillRoundedRect(list, {x, at.y - h / 2, w, h}, h / 2, {0.06f, 0.07f, 0.12f, 0.86f});
        font->AppendText(list, text, x + w / 2, at.y - px * 0.36f, px, ui::kHighlight,
                         TextAlign::Center);
    }
    endPart(kValuePart);

    // Points rising from where they were scored.
    for (const Label& l : labels_) {
        const float t = std::clamp((clock_ - l.born) / l.life, 0.0f, 1.0f);
        const float fadeIn = l.big ? 0.12f : 0.1f;
        const float alpha =
            t < fadeIn ? t / fadeIn : 1 - std::pow((t - fadeIn) / (1 - fadeIn), 2.0f);
        const float rise = (l.big ? 0.6f : 0.9f) * ppu * (1 - (1 - t) * (1 - t));
        const Vector2 at{l.at.x + l.drift * ppu * t, l.at.y + rise};
        if (l.big) {
            ShadowedText(list, *font, "board clear", {at.x, at.y + 0.55f * ppu},
                         std::round(0.5f * ppu), WithAlpha(ui::kText, alpha));
            ShadowedText(list, *font, l.text, {at.x, at.y - 0.2f * ppu}, std::round(1.0f * ppu),
                         WithAlpha(ui::kHighlight, alpha));
        } else {
            ShadowedText(list, *font, l.text, at, std::round(0.52f * ppu),
                         WithAlpha(ui::kHighlight, alpha));
        }
        endPart(kFirstLabelPart + l.id);
    }

    // The last seconds and the last moves: a ring that beats round the counter.
    auto ring = [&](const Ref<Text>& label, float phase) {
        if (!label) return;
        const Rect r = label->gameObject()->GetComponent<RectTransform>()->screenRect();
        const float beat = 0.5f + 0.5f * std::cos(2 * kPi * phase);
        uidraw::StrokeRoundedRect(list, r, r.height / 2, 3 * ctx.canvasScale,
                                  WithAlpha(kUrgent, 0.25f + 0.5f * beat));
    };
    if (urgentTimer_) ring(g->timerText, gm->timerCount - std::floor(gm->timerCount));
    if (urgentMoves_) ring(g->countText, clock_);
}

}  // namespace hb::scenes
