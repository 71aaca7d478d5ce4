// Help beside the game: the hint (the solver's best next group, outlined until the next
// tap), par (the solver's score for the board as dealt, shown at the end) and, in a daily
// game, the day's record and the line a player shares.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/BoardState.h"
#include "game/Par.h"
#include "platform/Services.h"
#include "platform/UI.h"

namespace hb {

class GameManager;
class GUIManager;

class GameHelp : public Component {
  public:
    static Ref<GameHelp> instance;

    Ref<Button> hintButton;
    Ref<Button> shareButton;                     // only in a daily game
    std::vector<Ref<Text>> parTexts, hintTexts;  // on the game-over and offer cards

    // The hint shown now: the group's cells and the points its pop makes.
    bool hintShown = false;
    std::vector<Cell> hintCells;
    int hintScore = 0;
    int hintsUsed = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The hint control: works the best next group out and outlines it (once the board is at
    // rest, when it is still moving).
    void ShowHint();
    // The share control: the day's line to the clipboard.
    void Share();

    // Whether this game has hints and par at all: classic, challenge and timed games.
    bool Helps() const;
    std::optional<int> par() const;

  private:
    SolverRules Rules() const;
    void StartPar();
    void WorkOnPar();
    void AnswerHint();
    void KeepEndTexts();
    void ShowHintControl();
    bool AtRest() const;

    GameManager* game() const;
    std::unique_ptr<ParWork> par_;
    int framesSeen_ = 0;
    bool hintWanted_ = false;
    int hintFrame_ = -1;
    std::optional<BoardState> hintBoard_;  // the board the last counted hint was for
    bool ended_ = false;
};

// The board of the scene as a value (the pieces on the grid, with their power-ups).
BoardState SceneBoard(const GameManager& game);

}  // namespace hb
