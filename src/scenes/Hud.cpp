// The game scene's interface. Portrait 9:16: the canvas is 900 units across and 1600 tall.
// The HUD keeps to the top: a line naming the mode and its best score, then the mode's
// panel beside the pause control, ending 348 units below the top. The board sits under it
// (see kBoardCentreHeight) and the panels open over the board's middle.
#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "platform/Scene.h"
#include "prefs/Prefs.h"
#include "scenes/Feedback.h"
#include "scenes/HudWidgets.h"
#include "scenes/Moments.h"
#include "scenes/Scenes.h"

namespace hb::scenes {

namespace {

using namespace ui;

constexpr Vector2 kTopCentre{0.5f, 1};
constexpr Vector2 kTopRight{1, 1};
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopPivot{0.5f, 1};

// The top line names the mode (left) and its best score (right). Under it the mode panels
// share one box on the left and the pause control sits right, all with the same margin to
// the screen's edges.
constexpr float kMargin = 40;
constexpr float kInfoTop = -30;
constexpr float kInfoHeight = 64;
constexpr float kHudTop = kInfoTop - kInfoHeight - 18;
constexpr float kPauseSize = 132;
constexpr float kModePanelWidth = 900 - 2 * kMargin - kPauseSize - 24;
// Every mode panel is this tall, so the board sits the same distance under the HUD in
// every mode.
constexpr float kModePanelHeight = 232;

// Every control of the HUD calls into the controller through a handle, so a click that
// arrives after the scene is gone does nothing.
ClickHandler Call(GUIManager* gui, void (GUIManager::*op)()) {
    Ref<GUIManager> ref = gui;
    return [ref, op] {
        if (ref) (ref.get()->*op)();
    };
}

GameObject* ModePanel(Scene& scene, const std::string& name, GameObject* canvas, float height) {
    return MakePanel(scene, name, canvas,
                     At({0, 1}, {kMargin, kHudTop}, {kModePanelWidth, height}, {0, 1}));
}

// A panel with one big line (moves, time, level) over the score.
GameObject* TwoLinePanel(Scene& scene, const std::string& name, GameObject* canvas,
                         const std::string& topName, const std::string& topText,
                         const std::string& scoreName, Text** top, Text** score) {
    GameObject* panel = ModePanel(scene, name, canvas, kModePanelHeight);
    *top = MakeLabel(scene, topName, panel, {{0, 1}, {1, 1}, kTopPivot, {0, -22}, {-48, 96}},
                     topText, 66, kHighlight);
    *score = MakeLabel(scene, scoreName, panel, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 22}, {-48, 84}},
                       "score: 0", 54, kText);
    return panel;
}

// The card of a modal panel: backdrop first (so it is behind the card and blocks the whole
// screen), then the card itself, centred (or `y` above the centre).
GameObject* ModalCard(Scene& scene, GameObject* panel, const std::string& name, float height,
                      float y = 10) {
    MakeBackdrop(scene, panel);
    GameObject* card = MakePanel(scene, name, panel, At(kCentre, {0, y}, {740, height}));
    card->GetComponent<Image>()->color = kCard;
    return card;
}

// The pause control: a rounded square with two bars, top right, always in reach. While
// the game is paused it shows a play symbol instead (the feedback layer swaps them).
void MakePauseControl(Scene& scene, GameObject* canvas, GUIManager* gui, const ClickHandler& sfx,
                      GameObject** bars, GameObject** play) {
    Button* b = MakeButton(scene, "PauseButton", canvas,
                           At(kTopRight, {-kMargin, kHudTop}, {kPauseSize, kPauseSize}, {1, 1}), "",
                           ButtonStyle::Secondary, Call(gui, &GUIManager::PausePanel), sfx);
    b->cornerRadius = 34;
    b->normalColor = kPanel;
    b->normalColor.a = 0.92f;
    *bars = MakeRect(scene, "PauseSymbol", b->gameObject(), Fill());
    for (float x : {-19.0f, 19.0f}) {
        GameObject* bar = MakeRect(scene, "PauseBar", *bars, At(kCentre, {x, 0}, {20, 58}));
        auto* img = bar->AddComponent<Image>();
        img->color = kText;
        img->cornerRadius = 7;
        img->raycastTarget = false;  // a press on the bars presses the button
    }
    // Decorations are no raycast targets, so a press on the symbol presses the button.
    *play = MakeRect(scene, "PlaySymbol", b->gameObject(), At(kCentre, {0, 0}, {58, 58}));
    (*play)->AddComponent<PlayGlyph>();
    (*play)->SetActive(false);
}

}  // namespace

void BuildHud(Scene& scene, GameObject* canvas, GUIManager* gui, GameManager* game) {
    UISystem::Install(scene.engine());
    const ClickHandler sfx = Call(gui, &GUIManager::PlaySelectSFX);

    // --- the mode and its best, over the panels
    const float infoWidth = (900 - 2 * kMargin) / 2;
    Text* modeText = MakeLabel(scene, "ModeText", canvas,
                               At({0, 1}, {kMargin, kInfoTop}, {infoWidth, kInfoHeight}, {0, 1}),
                               "", 44, kCaption, Text::Align::Left);
    Text* bestText =
        MakeLabel(scene, "BestText", canvas,
                  At(kTopRight, {-kMargin, kInfoTop}, {infoWidth, kInfoHeight}, {1, 1}), "best: 0",
                  44, kHighlight, Text::Align::Right);

    // --- mode panels: the plain one shown, the others until their mode switches to them
    // The plain panel has the score alone, big.
    GameObject* scorePanel = ModePanel(scene, "ScorePanel", canvas, kModePanelHeight);
    gui->scorePanel = scorePanel;
    gui->scoreText = MakeLabel(scene, "ScoreText", scorePanel, Fill(24), "score: 0", 84);

    Text* top = nullptr;
    Text* score = nullptr;
    gui->countPanel = TwoLinePanel(scene, "CountPanel", canvas, "CountText", "moves left: 30",
                                   "CountScoreText", &top, &score);
    gui->countText = top;
    gui->countScoreText = score;

    gui->timePanel = TwoLinePanel(scene, "TimePanel", canvas, "TimerText", "time: 30s",
                                  "TimedScoreText", &top, &score);
    gui->timerText = top;
    gui->timedScoreText = score;

    gui->progPanel = TwoLinePanel(scene, "ProgPanel", canvas, "ProMinScoreText", "level 1",
                                  "ProgScoreText", &top, &score);
    gui->proMinScoreText = top;
    gui->progScoreText = score;

    gui->countPanel->SetActive(false);
    gui->timePanel->SetActive(false);
    gui->progPanel->SetActive(false);

    // --- feedback drawn over the board and the HUD, under every modal panel
    GameObject* effects = MakeRect(scene, "BoardEffects", canvas, Fill());
    auto* feedback = effects->AddComponent<Feedback>();
    feedback->game = game;
    feedback->gui = gui;
    feedback->modeText = modeText;
    feedback->bestText = bestText;
    feedback->countdownColor = kHighlight;

    // --- pause panel: dims the game; the pause control stays in front of it and resumes
    GameObject* pause = MakeRect(scene, "PausePanel", canvas, Fill());
    gui->pauseText = pause;
    {
        // The tallest card: its top stays below the HUD panels (the dimmed score is not cut
        // through) and its bottom row of buttons where it always was.
        GameObject* card = ModalCard(scene, pause, "PauseCard", 950, -30);
        MakeLabel(scene, "PauseTitle", card, At(kTopCentre, {0, -22}, {640, 84}, kTopPivot),
                  "paused", 80);
        MakeLabel(scene, "BestCaption", card, At(kTopCentre, {0, -104}, {640, 44}, kTopPivot),
                  "best", 44, kCaption);
        gui->highscoreText =
            MakeLabel(scene, "HighscoreText", card, At(kTopCentre, {0, -140}, {640, 76}, kTopPivot),
                      "00000", 76, kHighlight);
        // Three settings rows (the motion switch joins them once the scene is built).
        MakeSwitch(scene, "MusicToggle", card, At(kTopCentre, {0, -224}, {620, 120}, kTopPivot),
                   "Music", "music", Call(gui, &GUIManager::SoundOn),
                   Call(gui, &GUIManager::SoundOff), sfx);
        MakeSwitch(scene, "SoundsToggle", card, At(kTopCentre, {0, -348}, {620, 120}, kTopPivot),
                   "Sounds", "sounds", Call(gui, &GUIManager::EffectsOn),
                   Call(gui, &GUIManager::EffectsOff), sfx);
        MakeButton(scene, "ResumeButton", card,
                   At({0.5f, 0}, {0, 204}, {560, kButtonHeight}, {0.5f, 0}), "resume",
                   ButtonStyle::Primary, Call(gui, &GUIManager::ResumeButton), sfx);
        // Ways out of a game in progress; both keep a better score as the best.
        MakeButton(scene, "PauseRestartButton", card,
                   At({0.5f, 0}, {-145, 44}, {270, kButtonHeight}, {0.5f, 0}), "restart",
                   ButtonStyle::Secondary, Call(gui, &GUIManager::RestartGame), sfx);
        MakeButton(scene, "PauseMenuButton", card,
                   At({0.5f, 0}, {145, 44}, {270, kButtonHeight}, {0.5f, 0}), "menu",
                   ButtonStyle::Secondary, Call(gui, &GUIManager::MainMenu), sfx);
    }
    pause->SetActive(false);

    GameObject* bars = nullptr;
    GameObject* play = nullptr;
    MakePauseControl(scene, canvas, gui, sfx, &bars, &play);
    feedback->pauseSymbol = bars;
    feedback->playSymbol = play;

    GameObject* endCard = nullptr;
    GameObject* offerCard = nullptr;
    Text* offerCaption = nullptr;
    Button* offerRestart = nullptr;

    // --- game over: how it ended, then a new game or the menu
    GameObject* over = MakeRect(scene, "GameOverPanel", canvas, Fill());
    gui->gameOverPanel = over;
    {
        GameObject* card = ModalCard(scene, over, "GameOverCard", 850);
        gui->gameOverText =
            MakeLabel(scene, "GameOverText", card, At(kTopCentre, {0, -44}, {640, 210}, kTopPivot),
                      "no more moves", 80);
        endCard = card;
        // Under the title: our line when there is one (see GameMoments), then the score.
        gui->finalScoreText =
            MakeLabel(scene, "FinalScoreText", card,
                      At(kTopCentre, {0, -264}, {640, 76}, kTopPivot), "score: 0", 56, kCaption);

        MakeButton(scene, "RestartButton", card,
                   At({0.5f, 0}, {0, 220}, {560, kButtonHeight}, {0.5f, 0}), "play again",
                   ButtonStyle::Primary, Call(gui, &GUIManager::RestartGame), sfx);
        MakeButton(scene, "MenuButton", card,
                   At({0.5f, 0}, {0, 56}, {560, kButtonHeight}, {0.5f, 0}), "menu",
                   ButtonStyle::Secondary, Call(gui, &GUIManager::MainMenu), sfx);
    }
    over->SetActive(false);

    // --- ad offer: what a rewarded ad would give; restart and menu stay as ways out
    GameObject* ad = MakeRect(scene, "AdPanel", canvas, Fill());
    gui->adPanel = ad;
    {
        // The tallest card but the pause card, a little lower than the others so that
        // its top still clears the HUD panels.
        GameObject* card = ModalCard(scene, ad, "AdCard", 900, -16);
        gui->gameOverAdText =
            MakeLabel(scene, "GameOverAdText", card,
                      At(kTopCentre, {0, -40}, {640, 110}, kTopPivot), "no more moves", 80);
        offerCard = card;
        // Under the title our lines (see GameMoments): which way a challenge got stuck,
        // then the score and the best. Then what an ad would give, or why it will not.
        offerCaption =
            MakeLabel(scene, "AdCaption", card, At(kTopCentre, {0, -256}, {660, 100}, kTopPivot),
                      GameMoments::kOfferCaption, 40, kCaption);
        gui->adText =
            MakeLabel(scene, "AdText", card, At(kTopCentre, {0, -350}, {640, 110}, kTopPivot),
                      "CLEAR 5 HEX", 76, kHighlight);
        Button* show = MakeButton(scene, "ShowAdButton", card,
                                  At(kTopCentre, {0, -478}, {560, kButtonHeight}, kTopPivot),
                                  "watch ad", ButtonStyle::Primary, nullptr, sfx);
        // Usable once an ad has loaded.
        show->interactable = false;
        offerRestart =
            MakeButton(scene, "AdRestartButton", card,
                       At({0.5f, 0}, {-145, 56}, {270, kButtonHeight}, {0.5f, 0}), "restart",
                       ButtonStyle::Secondary, Call(gui, &GUIManager::RestartGame), sfx);
        MakeButton(scene, "AdMenuButton", card,
                   At({0.5f, 0}, {145, 56}, {270, kButtonHeight}, {0.5f, 0}), "menu",
                   ButtonStyle::Secondary, Call(gui, &GUIManager::MainMenu), sfx);
    }
    ad->SetActive(false);

    // The big moments: over the board's effects, and their lines on the two cards.
    GameMoments* moments = AddMoments(effects, offerCard, endCard, gui, game);
    moments->offerCaption = offerCaption;
    moments->offerReward = gui->adText;
    moments->offerRestart = offerRestart;
    moments->endScore = gui->finalScoreText;

    // --- last on the canvas: a control under a hovering mouse brightens
    GameObject* veil = MakeRect(scene, "HoverVeil", canvas, Fill());
    feedback->veil = veil->AddComponent<HoverVeil>();
}

void AddMotionSwitch(Scene& scene, GUIManager* gui) {
    GameObject* card = scene.FindIncludingInactive("PauseCard");
    if (!card) return;
    // Nothing to call: the effects read the stored state as they draw.
    MakeSwitch(scene, "MotionToggle", card, At(kTopCentre, {0, -472}, {620, 120}, kTopPivot),
               prefs::kMotionTag, "motion", nullptr, nullptr,
               Call(gui, &GUIManager::PlaySelectSFX));
}

}  // namespace hb::scenes
