/*
 * Watches a running game frame by frame and marks its turning points with stingers, a card over
 * the board and extra lines on the offer's and the end's cards. Update runs four trackers, and
 * each compares the present state with what it remembered, so a cue sounds on a change and not on
 * every frame. Their order matters: TrackTimesUp settles timesUpCued_ before TrackOffer and
 * TrackEnd read it to decide whether the game over stinger is still needed. What is drawn is
 * stored in fields first, and the scene is touched only when one of them changes.
 */
#include "scenes/Moments.h"

#include <algorithm>
#include <cmath>

#include "game/NumberText.h"
#include "pieces/MouseManager.h"
#include "platform/Scene.h"
#include "platform/text/Font.h"
#include "scenes/HudWidgets.h"
#include "scenes/Layout.h"

namespace hb::scenes {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTimesUpPopSeconds = 0.22f;
constexpr float kTimesUpSize = 104;
const Color kTimesUpColor{1.0f, 0.45f, 0.38f, 1};  // the urgent timer's red, a touch lighter
// An offer that can no longer give its reward keeps it on show, faintly: what the ad
// would have given, not a promise.
constexpr float kMissedRewardOpacity = 0.35f;

bool Shown(const Ref<GameObject>& o) {
    return o && o->activeSelf();
}

void SetY(const Ref<Text>& t, float y) {
    if (!t) return;
    auto* rt = t->gameObject()->GetComponent<RectTransform>();
    if (rt && rt->anchoredPosition.y != y) {
        rt->anchoredPosition.y = y;
        if (Scene* s = t->gameObject()->scene()) s->Touch();
    }
}

void SetOpacity(const Ref<Text>& t, float opacity) {
    if (t && t->opacity != opacity) {
        t->opacity = opacity;
        if (Scene* s = t->gameObject()->scene()) s->Touch();
    }
}

// The restart button as the offer's main way on (the accent) or as one way among others.
void Restyle(Button* b, bool primary) {
    if (!b) return;
    const Color face = primary ? ui::kAccent : ui::kSecondary;
    // The normal colour stands for the whole style: if it already matches, the pressed and label
    // colours are taken to match too. Code that sets it elsewhere must set the other two as well.
    if (b->normalColor == face) return;
    b->normalColor = face;
    b->pressedColor = primary ? ui::kAccentPressed : ui::kSecondaryPressed;
    b->labelColor = primary ? ui::kTextOnAccent : ui::kText;
    // A disabled button's label keeps its present colour; only labelColor takes the new one.
    if (b->label && b->interactable) b->label->color = b->labelColor;
    if (Scene* s = b->gameObject()->scene()) s->Touch();
}

}  // namespace

// --- drawing ----------------------------------------------------------------------------------

void CardLines::Set(size_t index, const std::string& text, float top, Color color) {
    // Setting a later line first is fine: the slots before it are created with empty text, which
    // Draw skips.
    if (lines.size() <= index) lines.resize(index + 1);
    Line& l = lines[index];
    if (l.text == text && l.top == top && l.color == color) return;
    l.text = text;
    l.top = top;
    l.color = color;
    if (Scene* s = gameObject()->scene()) s->Touch();
}

void CardLines::Draw(UIDrawContext& ctx, const Rect& r) {
    if (!ctx.font) return;
    const float k = ctx.canvasScale;
    const float room = r.width - 100 * k;  // the card's padding
    for (const Line& l : lines) {
        if (l.text.empty()) continue;
        float px = std::round(l.size * k);
        const float w = ctx.font->MeasureText(l.text, px);
        // Shrinks a wide line in proportion: at size 46, a width of 1000 in a room of 800 gives
        // 36.8, floored to 36 so that rounding cannot push it past the edge again.
        if (w > room && w > 0) px = std::floor(px * room / w);
        const float y = r.yMax() - l.top * k;
        ctx.font->AppendText(ctx.list, l.text, r.center().x, y - px * 0.36f, px, l.color,
                             TextAlign::Center);
    }
}

bool TimesUpCard::Visible() const {
    const GUIManager* g = gui.get();
    // The panels are looked at here, at draw time, because `shown` dates from the last Update.
    // Without a gui, `shown` alone decides.
    return shown && !(g && (Shown(g->adPanel) || Shown(g->gameOverPanel)));
}

void TimesUpCard::Draw(UIDrawContext& ctx, const Rect& r) {
    if (!Visible()) return;
    const float k = ctx.canvasScale;
    const Vector2 c{r.center().x, r.y + r.height * kBoardCentreHeight};
    // The scale starts at 0.6, is 0.98 halfway, peaks near 1.03 at about three quarters and
    // settles at 1, where the sine term is back to zero.
    const float s = 0.6f + 0.4f * (1 - (1 - grow) * (1 - grow)) + 0.08f * std::sin(grow * kPi);
    const Rect card{c.x - 330 * k * s, c.y - 110 * k * s, 660 * k * s, 220 * k * s};
    const float radius = ui::kPanelRadius * k * s;
    uidraw::FillRoundedRect(ctx.list, card, radius, ui::kCard);
    uidraw::StrokeRoundedRect(ctx.list, card, radius, 4 * k,
                              {kTimesUpColor.r, kTimesUpColor.g, kTimesUpColor.b, 0.6f});
    if (!ctx.font) return;
    const float px = std::round(kTimesUpSize * k * s);
    ctx.font->AppendText(ctx.list, "time's up", c.x, c.y - px * 0.36f, px, kTimesUpColor,
                         TextAlign::Center);
}

// --- texts -------------------------------------------------------------------------------------

std::string GameMoments::ScoreAndBest(int score, int best) {
    // Equalling the best is not a new best: 1200 against 1200 still reads as score and best.
    if (score > best) return "new best! " + Grouped(score);
    return "score " + Grouped(score) + " \xC2\xB7 best " + Grouped(best);
}

std::string GameMoments::StuckLine(bool movesSpent) {
    return movesSpent ? "No moves left." : "No groups left.";
}

std::string GameMoments::MissedAd(AdMiss miss) {
    switch (miss) {
        case AdMiss::NotWatched:
            return "No reward: the ad was not watched to the end.";
        case AdMiss::Unavailable:
            return "No ad to show right now.";
        case AdMiss::None:
            break;
    }
    // The empty string is what TrackOffer takes to mean that the offer still stands.
    return {};
}

std::string GameMoments::Balanced(const std::string& s) {
    constexpr size_t kOneLine = 30;  // characters the caption holds at its size
    if (s.size() <= kOneLine) return s;
    size_t best = std::string::npos;
    const size_t middle = s.size() / 2;
    for (size_t i = s.find(' '); i != std::string::npos; i = s.find(' ', i + 1)) {
        // The positions are unsigned, so the smaller is subtracted from the larger; a plain
        // difference would wrap round.
        const auto far = [middle](size_t at) { return at > middle ? at - middle : middle - at; };
        // On a tie the later space wins. The 45 characters of "No reward: the ad was not watched
        // to the end." have their middle at 22, and the space at 21 is nearest, so the second line
        // starts with "not".
        if (best == std::string::npos || far(i) <= far(best)) best = i;
    }
    if (best == std::string::npos) return s;
    return s.substr(0, best) + "\n" + s.substr(best + 1);
}

void GameMoments::Start() {
    // Starting from the present score and level keeps the first Update from taking them for a
    // rise.
    if (gui) lastScore_ = gui->score;
    if (game && game->progMode) seenLevel_ = game->progLV;
}

void GameMoments::Cue(const AudioClipPtr& clip) {
    // Without a source the sound is dropped, but the trackers still record the moment as passed.
    if (AudioSource* s = cues.get()) s->PlayOneShot(clip);
}

void GameMoments::Update() {
    if (!game || !gui) return;
    TrackBoard();
    TrackTimesUp();
    TrackOffer();
    TrackEnd();
}

void GameMoments::TrackBoard() {
    const GameManager& gm = *game;
    // A new level under way (the counter only ever rises within a game).
    if (gm.progMode && gm.progLV != seenLevel_) {
        // From -1, or when the counter falls, the level is only recorded, with no cue.
        if (seenLevel_ >= 0 && gm.progLV > seenLevel_) Cue(stingers.levelUp);
        seenLevel_ = gm.progLV;
    }
    const int score = gui->score;
    const bool scored = score > lastScore_;
    // Stored before the returns below, so that one rise in score is judged in one frame only.
    lastScore_ = score;
    if (!scored || gm.chillMode) return;
    // A pop that empties the board: every piece under it is one of this frame's popped.
    const Transform& board = gm.gameObject()->transform();
    // With no children the loop below would find nothing to object to and sound the cue.
    if (board.childCount() == 0) return;
    for (int i = 0; i < board.childCount(); ++i) {
        const MouseManager* m = board.GetChild(i)->gameObject()->GetComponent<MouseManager>();
        if (!m || !m->isDestroyed) return;
    }
    Cue(stingers.boardClear);
}

void GameMoments::TrackTimesUp() {
    const GameManager& gm = *game;
    const bool panel = Shown(gui->adPanel) || Shown(gui->gameOverPanel);
    const bool stopped = gm.timedMode && !(gm.timerCount > 0);
    // Time put back by a reward starts a new run of the clock.
    if (!stopped) timesUpCued_ = false;
    const bool show = stopped && !panel;
    // Kept apart from timesUpShown_: if a panel closes with the clock still at zero, the card
    // returns without a second cue. If a panel is already up when the clock stops, no cue is
    // sounded and the flag stays false.
    if (show && !timesUpCued_) {
        timesUpCued_ = true;
        Cue(stingers.timesUp);
    }
    if (show != timesUpShown_) {
        timesUpShown_ = show;
        timesUpFor_ = 0;
        if (TimesUpCard* card = timesUp.get()) {
            card->shown = show;
            card->grow = 0;
        }
        if (Scene* s = gameObject()->scene()) s->Touch();
    }
    if (!show || timesUpFor_ >= kTimesUpPopSeconds) return;
    // A quick pop in with a little overshoot, then it holds still.
    timesUpFor_ = std::min(kTimesUpPopSeconds, timesUpFor_ + Time::deltaTime());
    if (TimesUpCard* card = timesUp.get()) card->grow = timesUpFor_ / kTimesUpPopSeconds;
    if (Scene* s = gameObject()->scene()) s->Touch();
}

void GameMoments::TrackOffer() {
    const bool shown = Shown(gui->adPanel);
    const bool opened = shown && !offerShown_;
    offerShown_ = shown;
    if (!shown) return;
    const GameManager& gm = *game;
    const bool newBest = gui->score > gui->highscore;
    if (opened) {
        // The clock's own stinger has just said it; the offer adds only a new best.
        if (newBest) {
            Cue(stingers.newBest);
        } else if (!timesUpCued_) {
            Cue(stingers.gameOver);
        }
    }
    // Refreshed on every frame the offer is up, not just when it opens, as is the ad's result
    // below.
    if (CardLines* lines = offerLines.get()) {
        const bool note = gm.chalMode;
        // Outside a challenge the empty text hides this line, and the score line moves up from 236
        // to 186.
        lines->Set(0, note ? StuckLine(gui->movesLeft <= 0) : std::string(), 176, ui::kCaption);
        // Right under the title, or under the challenge's note.
        lines->Set(1, ScoreAndBest(gui->score, gui->highscore), note ? 236.0f : 186.0f,
                   newBest ? ui::kHighlight : ui::kCaption);
    }
    // With no ad unit the offer reads as if nothing had been missed.
    const AdManager* ads = AdManager::instance.get();
    const std::string missed = MissedAd(ads ? ads->miss : AdMiss::None);
    if (offerCaption) offerCaption->SetText(missed.empty() ? kOfferCaption : Balanced(missed));
    SetOpacity(offerReward, missed.empty() ? 1.0f : kMissedRewardOpacity);
    Restyle(offerRestart.get(), !missed.empty());
}

void GameMoments::TrackEnd() {
    const bool shown = Shown(gui->gameOverPanel);
    const bool opened = shown && !endShown_;
    endShown_ = shown;
    // Unlike the offer, the end's lines are written once, in the frame its panel is first seen;
    // later changes to the score or moves do not reach them.
    if (!opened) return;
    const GameManager& gm = *game;
    // `highscore` keeps the best from before this game, also once the end has stored it.
    const bool newBest = gui->score > gui->highscore;
    const bool cleared = gui->childCount == 0;
    if (newBest) {
        Cue(stingers.newBest);
    } else if (!cleared && !(gm.timedMode && timesUpCued_)) {
        // A cleared board had its own stinger on the pop.
        Cue(stingers.gameOver);
    }

    std::string note;
    // How a challenge got stuck goes before a new best, as there is one line for both; the stinger
    // above still marks the best.
    if (gm.chalMode && !cleared) {
        note = StuckLine(gui->movesLeft <= 0);
    } else if (newBest && gui->gameOverText && gui->gameOverText->text != "new highscore!") {
        // The progressive result replaces the rules' own "new highscore!".
        note = "new best!";
    }
    if (CardLines* lines = endLines.get()) {
        lines->Set(0, note, 282, newBest && !gm.chalMode ? ui::kHighlight : ui::kCaption);
    }
    // With a note the score sits 54 units lower, which makes room for it; without one it goes back
    // to its usual place.
    SetY(endScore, note.empty() ? -264.0f : -318.0f);
}

// Either card may be null, and its lines are then skipped. The stingers, the offer's labels and
// restart button and the end's score are not set here, so the caller has to fill them in on the
// returned component.
GameMoments* AddMoments(GameObject* effects, GameObject* offerCard, GameObject* endCard,
                        GUIManager* gui, GameManager* game) {
    auto* moments = effects->AddComponent<GameMoments>();
    moments->game = game;
    moments->gui = gui;
    auto* source = effects->AddComponent<AudioSource>();
    source->outputGroup = "Effects";
    moments->cues = source;
    // After the board's effects, so it is drawn over them.
    moments->timesUp = effects->AddComponent<TimesUpCard>();
    moments->timesUp->gui = gui;
    if (offerCard) moments->offerLines = offerCard->AddComponent<CardLines>();
    if (endCard) moments->endLines = endCard->AddComponent<CardLines>();
    return moments;
}

}  // namespace hb::scenes
