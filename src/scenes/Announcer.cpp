/*
 * Turns changes in the game and its HUD into spoken sentences. The first frame that has both
 * objects records the starting score and amount and speaks only the mode. Each later frame
 * compares the current state with what was last said, so a sentence goes out on a change and not
 * on every frame.
 */
#include "scenes/Announcer.h"

#include <cmath>

#include "game/NumberText.h"
#include "scenes/Feedback.h"

namespace hb::scenes {

std::string Announcer::Grouped(int n) { return hb::Grouped(n); }

void Announcer::Update() {
    const GameManager* gm = game.get();
    const GUIManager* g = gui.get();
    if (!gm || !g) return;
    Engine& e = engine();
    if (!started_) {
        started_ = true;
        lastScore_ = g->score;
        // Zero for a game with neither limit, which switches the quarter announcements off below.
        startAmount_ = gm->chalMode ? static_cast<float>(g->movesLeft)
                       : gm->timedMode ? gm->timerCount
                                       : 0;
        std::string mode = Feedback::ModeName(g->levelNum);
        if (mode.empty()) mode = "game";
        e.Announce(mode + ": select a group, then select it again to pop it");
        return;
    }
    if (g->score > lastScore_) e.Announce("score " + Grouped(g->score));
    lastScore_ = g->score;

    // Each quarter of the moves or of the time gone, once.
    if (startAmount_ > 0 && !gm->gameOver) {
        const float left = gm->chalMode ? static_cast<float>(g->movesLeft) : gm->timerCount;
        // Starting from 20, the marks are 15, 10 and 5. The loop lets one large drop use up
        // several marks, so none is left to be spoken late.
        while (quartersSaid_ < 3 && left <= startAmount_ * (3 - quartersSaid_) / 4.0f) {
            ++quartersSaid_;
            const int shown = static_cast<int>(std::lround(left));
            e.Announce(gm->chalMode ? std::to_string(shown) + (shown == 1 ? " move left" : " moves left")
                                    : std::to_string(shown) + " seconds left");
        }
    }

    const bool offer = g->adPanel && g->adPanel->activeInHierarchy();
    if (offer && !offerSaid_) {
        const std::string reward = g->adText ? g->adText->text : std::string();
        e.Announce("no more moves: watch an ad to get " + reward +
                   ", or restart, or go to the menu");
    }
    // Follows the panel both ways, so an offer that closes and opens again is spoken again.
    offerSaid_ = offer;
    const bool over = g->gameOverPanel && g->gameOverPanel->activeInHierarchy();
    if (over && !endSaid_) {
        // The stored best is read when the panel opens; the HUD's own stays the old one.
        const bool best = g->score > g->highscore && g->score > 0;
        e.Announce("game over, score " + Grouped(g->score) + (best ? ", new best" : ""));
    }
    endSaid_ = over;
}

}  // namespace hb::scenes
