#include "scenes/Feedback.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "game/NumberText.h"
#include "pieces/MouseManager.h"
#include "platform/Scene.h"
#include "platform/text/Font.h"
#include "prefs/Prefs.h"
#include "scenes/HudWidgets.h"
#include "scenes/Look.h"

namespace hb::scenes {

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
    if (gui) labels_.Start(*gui);
}

void Feedback::Update() {
    clock_ += Time::deltaTime();
    GameManager* gm = game.get();
    GUIManager* g = gui.get();
    if (!gm || !g) return;
    const float ppu = gm->cam ? 1.0f / std::max(1e-6f, gm->cam->UnitsPerPixel()) : 1.0f;
    const FeedbackView v{*gm, *g, clock_, ppu, engine(), prefs::MotionOn()};

    if (bestText) {
        const int best = prefs::HighScore(levelNum_);
        bestText->SetText("best: " + Grouped(best));
    }
    const bool paused = g->pauseText && g->pauseText->activeSelf();
    if (pauseSymbol) pauseSymbol->SetActive(!paused);
    if (playSymbol) playSymbol->SetActive(paused);

    // Every effect follows the game, each told apart so that none is skipped.
    const bool selectionChanged = selection_.Track(*gm);
    bool changed = outline_.Track(v, selection_, selectionChanged);
    value_.Track(v, selection_, selectionChanged);
    changed |= labels_.Track(v);
    changed |= wobble_.Track(v);
    changed |= hover_.Track(v, veil.get());
    changed |= countdowns_.Track(v, countdownColor, gameObject()->scene());

    const Rect before = bounds_;
    Rect r;
    outline_.AddBounds(v, &r);
    value_.AddBounds(v, selection_, &r);
    labels_.AddBounds(v, &r);
    wobble_.AddBounds(v, &r);
    hover_.AddBounds(v, &r);
    countdowns_.AddBounds(v, &r);
    bounds_ = r;

    const bool endedNow = before.width > 0 && bounds_.width <= 0;
    if ((changed || endedNow) && gameObject()->scene()) gameObject()->scene()->Touch();
}

// --- drawing --------------------------------------------------------------------------------

void Feedback::Draw(UIDrawContext& ctx, const Rect& /*screenRect*/) {
    const GameManager* gm = game.get();
    const GUIManager* g = gui.get();
    if (!gm || !g || !gm->cam) return;
    const float ppu = 1.0f / std::max(1e-6f, gm->cam->UnitsPerPixel());
    const FeedbackView v{*gm, *g, clock_, ppu, engine(), prefs::MotionOn()};
    // Each effect is its own thing on screen: a label rising at one end of the board and a
    // selection breathing at the other redraw their own two small rectangles, not one box
    // around both with the board under it.
    FeedbackPainter p(ctx, v, this);
    goalBar_.Draw(p);
    wobble_.Draw(p);
    hover_.Draw(p);
    outline_.Draw(p);
    if (!ctx.font) return;
    value_.Draw(p, selection_);
    labels_.Draw(p);
    countdowns_.Draw(p);
}

}  // namespace hb::scenes
