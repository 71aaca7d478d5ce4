// The heads-up display of the game scene: the score and move counter, the mode panels
// and their labels, the game-over, ad-offer and pause panels, leaving the game, and the
// audio settings.
#pragma once

#include <string>

#include "platform/Services.h"
#include "platform/UI.h"

namespace hb {

class GUIManager : public Component {
  public:
    static Ref<GUIManager> instance;  // set when the component is created

    Ref<GameObject> gameOverPanel;
    Ref<GameObject> adPanel;
    Ref<GameObject> pauseText;  // the pause panel; shown while paused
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
    int score = 0;             // extra + blocks × 200
    int blocks = 0;            // pieces popped in this game
    int extra = 0;             // running total of group and board-clear bonuses
    int childCount = 0;        // piece count seen by the last UpdateScore
    int movesLeft = 30;        // challenge mode
    int highscore = 0;         // best score of this mode as last read
    int levelNum = 0;          // LevelSelected at scene start
    AudioMixer* mixer = nullptr;

    void Awake() override;  // creation
    void Start() override;  // scene start

    // Score and HUD.
    // The group bonus of a pop of `b` pieces (UpdateScore adds it for `blocksDestroyed`).
    static int GroupBonus(int b);
    void UpdateScore();
    void UpdateMoves();
    void ChalModeScoreUpdate();
    void TimedModeUpdate(float x);
    void ProgModeChangeLevel(int lvl, int min);
    void ChallengeMode();
    void TimedMode();
    void progMode();

    // Panels.
    void GameOverPanel();
    void ADPanel();
    void DontShowPanel();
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
