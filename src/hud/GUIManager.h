// The heads-up display of the game scene: the score and move counter, the mode panels
// and their labels, the game-over, ad-offer and pause panels, leaving the game, and the
// audio settings.
#pragma once

#include <string>

#include "game/GameHud.h"
#include "platform/Services.h"
#include "platform/UI.h"

namespace hb {

class GUIManager : public GameHud {
  public:
    static Ref<GUIManager> instance;  // set when the component is created
    // The counters and the two panels the rules touch are the GameHud's.

    Ref<GameObject> gameOverPanel;
    Ref<GameObject> scorePanel;
    Ref<GameObject> countPanel;
    Ref<GameObject> timePanel;
    Ref<GameObject> progPanel;
    Ref<Text> scoreText;
    Ref<Text> countText;
    Ref<Text> countScoreText;
    Ref<Text> timedScoreText;
    Ref<Text> progScoreText;
    Ref<Text> proMinScoreText;
    Ref<Text> highscoreText;
    Ref<Text> gameOverText;
    Ref<Text> gameOverAdText;
    Ref<Text> timerText;
    Ref<Text> adText;
    Ref<Text> finalScoreText;  // optional: the final score under the game-over title
    int highscore = 0;         // best score of this mode as last read
    int levelNum = 0;          // LevelSelected at scene start
    AudioMixer* mixer = nullptr;

    void Awake() override;  // creation
    void Start() override;  // scene start

    // Score and HUD.
    // The group bonus of a pop of `b` pieces (UpdateScore adds it for `blocksDestroyed`).
    static int GroupBonus(int b);
    void UpdateScore() override;
    void UpdateMoves() override;
    void ChalModeScoreUpdate() override;
    void TimedModeUpdate(float x) override;
    void ProgModeChangeLevel(int lvl, int min) override;
    void ChallengeMode() override;
    void TimedMode() override;
    void progMode() override;

    // Panels.
    void GameOverPanel() override;
    void ADPanel() override;
    void DontShowPanel() override;
    void RestartGame();
    void MainMenu();
    void PausePanel();
    void ResumeButton();
    void PlaySelectSFX();

    // Audio settings.
    void UpdateMusicValueOnChange(float level);
    void UpdateEffectsValueOnChange(float level);
    void SoundOn();
    void SoundOff();
    void EffectsOn();
    void EffectsOff();
    void checkSoundPref();

    std::string HighScoreKey() const;
};

}  // namespace hb
