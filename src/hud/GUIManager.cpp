#include "hud/GUIManager.h"

#include <cmath>

#include "ads/AdManager.h"
#include "game/BoardState.h"
#include "game/GameManager.h"
#include "hud/AudioSettings.h"
#include "game/NumberText.h"
#include "prefs/Prefs.h"

namespace hb {

Ref<GUIManager> GUIManager::instance;

namespace {

// Labels and panels are scene content; a missing one is skipped rather than crashing.
void Write(const Ref<Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void Show(const Ref<GameObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

bool Shown(const Ref<GameObject>& panel) {
    return panel && panel->activeSelf();
}

std::string ScoreLine(int score) {
    return "score: " + std::to_string(score);
}

// The default number format of a whole float: no decimal point (29.0 prints as "29").
std::string WholeFloatText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";  // also -0, which the countdown can hand in right at zero
    return std::to_string(static_cast<long long>(v));
}

}  // namespace

void GUIManager::Awake() {
    instance = this;
    GameHud::instance = this;
}

void GUIManager::Start() {
    checkSoundPref();
    levelNum = prefs::LevelSelected();
    if (!prefs::HasHighScore(levelNum)) prefs::SetHighScore(levelNum, 0);
    highscore = prefs::HighScore(levelNum);
}

std::string GUIManager::HighScoreKey() const {
    return prefs::HighScoreKey(levelNum);
}

// --- score and HUD -------------------------------------------------------------------

int GUIManager::GroupBonus(int b) {
    return ScoreTally::GroupBonus(b);
}

void GUIManager::UpdateScore() {
    GameManager* game = GameManager::instance.get();
    if (!game) return;
    childCount = game->PieceCount();

    // A running total: every call adds the bonus for the last pop's size again, and an
    // empty board pays out each time it is seen.
    extra += GroupBonus(game->blocksDestroyed);
    if (childCount == 0) extra += 3000;

    score = extra + blocks * 200;
    const std::string line = ScoreLine(score);
    Write(scoreText, line);
    if (game->timedMode) Write(timedScoreText, line);
    if (game->progMode) Write(progScoreText, line);
}

void GUIManager::UpdateMoves() {
    movesLeft -= 1;
    Write(countText, "moves left: " + std::to_string(movesLeft));
    Write(countScoreText, ScoreLine(score));
}

void GUIManager::ChalModeScoreUpdate() {
    Write(countScoreText, ScoreLine(score));
}

void GUIManager::TimedModeUpdate(float x) {
    // Only the seconds within the current minute; the remainder keeps the sign of x, so a
    // hair below zero shows -1 for the one frame before the countdown writes 0.
    const float seconds = static_cast<float>(std::floor(std::fmod(x, 60.0f)));
    Write(timerText, "time: " + WholeFloatText(seconds) + "s");
}

void GUIManager::ProgModeChangeLevel(int lvl, int min) {
    Write(proMinScoreText, "level " + std::to_string(lvl) + ": " + std::to_string(min));
    // Past the last level the goal is the score that wins the run.
    if (lvl == 13) Write(proMinScoreText, "to win: " + std::to_string(min));
}

void GUIManager::ChallengeMode() {
    Show(scorePanel, false);
    Show(countPanel, true);
}

void GUIManager::TimedMode() {
    Show(scorePanel, false);
    Show(timePanel, true);
}

void GUIManager::progMode() {
    Show(scorePanel, false);
    Show(progPanel, true);
}

// --- panels ----------------------------------------------------------------------------

void GUIManager::GameOverPanel() {
    GameManager* game = GameManager::instance.get();
    Show(gameOverPanel, true);

    // Later lines win: the progressive result, then a new best, then a clear board, then
    // the additive ending, then the plain dead end.
    Write(gameOverText, "no more moves");
    if (game && game->additMode) Write(gameOverText, "game over");
    if (childCount == 0) Write(gameOverText, "board clear\n+3000");
    if (score > highscore) {
        Write(gameOverText, "new highscore!");
        // The best is stored now; `highscore` keeps the old value for the rest of the game.
        prefs::SetHighScore(levelNum, score);
    }
    if (game && game->progMode) {
        const bool won = score >= game->progMIN && game->progLV == 12;
        Write(gameOverText, won ? "you win!" : "game over");
    }
    Write(finalScoreText, "score: " + Grouped(score));
}

void GUIManager::ADPanel() {
    GameManager* game = GameManager::instance.get();
    Show(adPanel, true);
    if (AdManager* ads = AdManager::instance.get()) ads->LoadAd();
    if (!game) return;

    Write(gameOverAdText, "no more moves");
    if (game->timedMode && game->timerCount <= 1.0f) Write(gameOverAdText, "time's up");

    if (game->chalMode && movesLeft == 0 && !game->hasNeighbors.empty()) {
        Write(adText, "5 MORE MOVES");
    } else if (game->timedMode) {
        Write(adText, "15 MORE SECONDS");
    } else if (game->progMode) {
        Write(adText, "ADD POWER-UP");
        Write(gameOverAdText, "low score");
    } else {
        Write(adText, "CLEAR " + std::to_string(game->leftOverCount) + " HEX");
    }
}

void GUIManager::DontShowPanel() {
    if (Shown(adPanel)) Show(adPanel, false);
    if (Shown(gameOverPanel)) Show(gameOverPanel, false);
}

void GUIManager::RestartGame() {
    if (score > highscore) prefs::SetHighScore(levelNum, score);
    SceneManager::LoadScene("SampleScene");
}

void GUIManager::MainMenu() {
    if (score > highscore) prefs::SetHighScore(levelNum, score);
    SceneManager::LoadScene("MenuScreen");
}

void GUIManager::PausePanel() {
    GameManager* game = GameManager::instance.get();
    if (!game) return;
    // One control pauses and resumes, and it goes by what the player sees: the pause
    // panel. `isMoving` also means falling pieces or a finished game, so it cannot tell.
    if (Shown(pauseText)) {
        ResumeButton();
        return;
    }
    Show(pauseText, true);
    game->isMoving = true;
    highscore = prefs::HighScore(levelNum);
    Write(highscoreText, highscore == 0 ? std::string("00000") : std::to_string(highscore));
    if (game->timedMode) game->isCountingDown = false;
}

void GUIManager::ResumeButton() {
    Show(pauseText, false);
    GameManager* game = GameManager::instance.get();
    if (!game) return;
    // Play goes on only if nothing else holds it: a finished game stays frozen, and while
    // gravity is under way its scans own `isMoving` and clear it when the board settles.
    if (!game->gameOver && !game->GravityUnderWay()) game->isMoving = false;
    if (game->timedMode) game->isCountingDown = true;
}

void GUIManager::PlaySelectSFX() {
    GameManager* game = GameManager::instance.get();
    if (game && game->audioSource1) game->audioSource1->PlayOneShot(game->selectButtonSFX);
}

// --- audio settings ----------------------------------------------------------------------

namespace {
AudioMixer& MixerOf(AudioMixer* mixer, const Component& owner) {
    // The scene names the game's mixer; without one the engine's own is the game's mixer.
    return mixer ? *mixer : owner.engine().mixer();
}
}  // namespace

void GUIManager::UpdateMusicValueOnChange(float level) {
    audio::UpdateMusicValueOnChange(MixerOf(mixer, *this), level);
}
void GUIManager::UpdateEffectsValueOnChange(float level) {
    audio::UpdateEffectsValueOnChange(MixerOf(mixer, *this), level);
}
void GUIManager::SoundOn() {
    audio::SoundOn(MixerOf(mixer, *this));
}
void GUIManager::SoundOff() {
    audio::SoundOff(MixerOf(mixer, *this));
}
void GUIManager::EffectsOn() {
    audio::EffectsOn(MixerOf(mixer, *this));
}
void GUIManager::EffectsOff() {
    audio::EffectsOff(MixerOf(mixer, *this));
}
void GUIManager::checkSoundPref() {
    audio::CheckSoundPref(MixerOf(mixer, *this));
}

}  // namespace hb
