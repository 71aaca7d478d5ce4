// The big moments of a game, marked for the player: "time's up" over the board from the
// frame the clock stops until the rules' panel opens, a short stinger for a level up, a
// cleared board, time's up, the end and a new best, and the lines the end and the offer
// add under the rules' titles (which way a challenge got stuck, the score and the best, a
// new best, and why an offer can no longer give its reward).
//
// Shown and sounded only: it reads the board, the HUD and the ad unit and writes nothing
// the rules read. Its stingers are cues of the look, on the Effects group, so the sound
// switch mutes them with every other effect.
#pragma once

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "platform/UI.h"
#include "scenes/Sounds.h"

namespace hb::scenes {

// Lines of our own drawn on a card under the rules' labels, each fitted to the card's
// width. Drawn by the card's object itself, so they add nothing to the scene's objects.
class CardLines : public UIGraphic {
  public:
    struct Line {
        std::string text;  // empty: not shown
        float top = 0;     // canvas units from the card's top to the line's middle
        float size = 46;   // canvas units
        Color color{1, 1, 1, 1};
    };
    CardLines() { wantsFrameCalls_ = false; }
    std::vector<Line> lines;
    // Changes one line, redrawing only when something changed.
    void Set(size_t index, const std::string& text, float top, Color color);
    void Draw(UIDrawContext& ctx, const Rect& screenRect) override;
};

// "time's up", big over the board's middle, with a quick pop in.
class TimesUpCard : public UIGraphic {
  public:
    TimesUpCard() { wantsFrameCalls_ = false; }
    Ref<GUIManager> gui;
    bool shown = false;  // the clock has stopped; hidden all the same once a panel is up
    // The rules open their panel in a timed step, after this frame's updates: from that
    // frame on the panel has taken over.
    bool Visible() const;
    float grow = 1;  // 0..1 of the pop in
    void Draw(UIDrawContext& ctx, const Rect& screenRect) override;
};

class GameMoments : public Component {
  public:
    Ref<GameManager> game;
    Ref<GUIManager> gui;
    Ref<AudioSource> cues;  // on the Effects group
    Stingers stingers;      // the scene's shared clips; none: the moments are silent

    Ref<TimesUpCard> timesUp;
    // The offer's card: our lines (which way a challenge got stuck; the score and the
    // best, or a new best), its caption (what an ad would give, or why it will not), the
    // rules' reward text (dimmed once no ad can give it) and the restart button (the main
    // way on once no ad can help).
    Ref<CardLines> offerLines;
    Ref<Text> offerCaption;
    Ref<Text> offerReward;
    Ref<Button> offerRestart;
    // The end's card: our line (which way a challenge got stuck, or a new best the title
    // does not name) and the final score, which moves under it when it shows.
    Ref<CardLines> endLines;
    Ref<Text> endScore;

    // Texts, on their own so that they can be checked without a scene.
    static std::string ScoreAndBest(int score, int best);
    static std::string StuckLine(bool movesSpent);
    static std::string MissedAd(AdMiss miss);  // empty when nothing went wrong
    // A sentence too long for one line of the offer's caption, broken at the space nearest
    // its middle.
    static std::string Balanced(const std::string& sentence);
    static constexpr const char* kOfferCaption = "watch an ad to get";

    void Start() override;
    void Update() override;
    bool TimesUpShown() const { return timesUp && timesUp->Visible(); }

  private:
    void Cue(const AudioClipPtr& clip);
    void TrackBoard();
    void TrackTimesUp();
    void TrackOffer();
    void TrackEnd();

    int lastScore_ = 0;
    int seenLevel_ = -1;
    bool timesUpShown_ = false;
    bool timesUpCued_ = false;  // this run of the clock ended with the time's up cue
    bool offerShown_ = false;
    bool endShown_ = false;
    float timesUpFor_ = 0;  // seconds the card has been up, for its pop in
};

// Puts the moments on the board effects' object (drawn over the board, under the modal
// panels) and their lines on the two cards. Adds components only, no objects: the scene's
// objects and their ids stay as they were.
GameMoments* AddMoments(GameObject* effects, GameObject* offerCard, GameObject* endCard,
                        GUIManager* gui, GameManager* game);

}  // namespace hb::scenes
