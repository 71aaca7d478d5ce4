#include "hud/GameHelp.h"

#include "game/Daily.h"
#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "pieces/MouseManager.h"

namespace hb {

Ref<GameHelp> GameHelp::instance;

namespace {

bool Shown(const Ref<GameObject>& o) {
    return o && o->activeSelf();
}

}  // namespace

BoardState SceneBoard(const GameManager& gm) {
    BoardState b;
    for (int y = 0; y < gm.cloneArray.height() && y < HexBoard::kRows; ++y) {
        for (int x = 0; x < HexBoard::RowWidth(y) && x < gm.cloneArray.width(); ++x) {
            GameObject* o = gm.cloneArray(x, y).get();
            if (!o) continue;
            const MouseManager* m = o->GetComponent<MouseManager>();
            if (m && m->isDestroyed) continue;
            // The colour is the template whose tag the piece carries.
            for (size_t i = 0; i < gm.hexPieces.size(); ++i) {
                if (gm.hexPieces[i] && gm.hexPieces[i]->tag == o->tag) {
                    b.Set({x, y}, static_cast<int>(i));
                    break;
                }
            }
        }
    }
    return b;
}

void GameHelp::Awake() {
    instance = this;
}

void GameHelp::Start() {
    ShowHintControl();
    // A daily game counts as the day played when it starts; its best is kept at the end.
    if (const auto& daily = CurrentDailyGame()) {
        const DailyRecord kept{PlayerPrefs::GetString(kDailyDateKey),
                               PlayerPrefs::GetInt(kDailyBestKey),
                               PlayerPrefs::GetInt(kDailyStreakKey)};
        const DailyRecord r = StartDay(kept, daily->date);
        PlayerPrefs::SetString(kDailyDateKey, r.date);
        PlayerPrefs::SetInt(kDailyBestKey, r.best);
        PlayerPrefs::SetInt(kDailyStreakKey, r.streak);
    }
}

void GameHelp::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
    par_.reset();
}

GameManager* GameHelp::game() const {
    return GameManager::instance.get();
}

bool GameHelp::Helps() const {
    const GameManager* gm = game();
    return gm && !gm->additMode && !gm->chillMode && !gm->progMode;
}

std::optional<int> GameHelp::par() const {
    return par_ ? par_->Result() : std::nullopt;
}

bool GameHelp::AtRest() const {
    const GameManager* gm = game();
    return gm && !gm->isMoving && !gm->isShifting && !gm->gameOver && !gm->GravityUnderWay() &&
           gm->board.empty();
}

void GameHelp::Update() {
    ++framesSeen_;
    GameManager* gm = game();
    if (!gm) return;
    // Par starts once the first frame is out, never before it.
    if (framesSeen_ == 2 && Helps()) StartPar();
    WorkOnPar();

    // The next tap ends a hint (the press that asked for it is not one).
    if (hintShown && framesSeen_ > hintFrame_ &&
        (Input::GetMouseButtonDown(0) ||
         (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began))) {
        hintShown = false;
        hintCells.clear();
        hintScore = 0;
    }
    if (hintWanted_ && AtRest()) AnswerHint();

    ShowHintControl();
    KeepEndTexts();
}

// The hint control is there while a game that has hints is played: not over a panel.
void GameHelp::ShowHintControl() {
    GameObject* b = hintButton ? hintButton->gameObject() : nullptr;
    const GameManager* gm = game();
    if (!b || !gm) return;
    const GUIManager* gui = GUIManager::instance.get();
    const bool show = Helps() && !gm->gameOver && !(gui && Shown(gui->pauseText));
    if (b->activeSelf() != show) b->SetActive(show);
}

// What the game allows on top of the board: a challenge's moves, a timed game's end.
SolverRules GameHelp::Rules() const {
    const GameManager* gm = game();
    SolverRules rules;
    if (gm->chalMode) rules.movesLeft = GUIManager::instance ? GUIManager::instance->movesLeft : 0;
    rules.recountAtDeadEnd = gm->timedMode;
    return rules;
}

void GameHelp::StartPar() {
    GameManager* gm = game();
    const SolverRules rules = Rules();
    par_ = std::make_unique<ParWork>(SceneBoard(*gm), rules);
    par_->Begin(engine().fixedMode());
}

void GameHelp::WorkOnPar() {
    if (!par_ || par_->Result()) return;
    par_->OnFrame(engine().fixedMode());
    // At the end of a game the panel waits for par: keep the frames coming until then.
    if (ended_ && !par_->Result()) Time::RequestFrameWithin(0);
}

void GameHelp::ShowHint() {
    if (!Helps()) return;
    hintWanted_ = true;
    if (AtRest()) AnswerHint();
}

void GameHelp::AnswerHint() {
    hintWanted_ = false;
    GameManager* gm = game();
    const SolverRules rules = Rules();
    if (gm->chalMode && rules.movesLeft <= 0) return;
    const BoardState board = SceneBoard(*gm);
    const SolverLine line = Solve(board, kHintEffort, rules);
    if (line.moves.empty()) return;
    const Group g = board.GroupAt(line.moves.front());
    hintCells.clear();
    g.cells.ForEach([&](Cell c) { hintCells.push_back(c); });
    hintScore = PopPoints(g.size);
    hintShown = true;
    hintFrame_ = framesSeen_;
    // Asking again on the same board is still the one hint.
    if (!hintBoard_ || !(*hintBoard_ == board)) ++hintsUsed;
    hintBoard_ = board;
}

void GameHelp::KeepEndTexts() {
    const GUIManager* gui = GUIManager::instance.get();
    if (!gui) return;
    const bool ending = Shown(gui->gameOverPanel) || Shown(gui->adPanel);
    if (ending && !ended_) {
        ended_ = true;
        if (const auto& daily = CurrentDailyGame()) {
            const DailyRecord kept{PlayerPrefs::GetString(kDailyDateKey),
                                   PlayerPrefs::GetInt(kDailyBestKey),
                                   PlayerPrefs::GetInt(kDailyStreakKey)};
            if (kept.date == daily->date)
                PlayerPrefs::SetInt(kDailyBestKey, EndGame(kept, gui->score).best);
        }
    }
    if (!ending) {
        ended_ = false;
        if (shareButton && shareButton->gameObject()->activeSelf())
            shareButton->gameObject()->SetActive(false);
        return;
    }
    // Written only while an end card is up, so play and idle frames see no change from here.
    const std::optional<int> p = par();
    for (const Ref<Text>& t : parTexts) {
        if (!t) continue;
        const std::string text = p ? "par " + GroupedNumber(*p) : "";
        if (t->text != text) t->text = text;
    }
    for (const Ref<Text>& t : hintTexts) {
        if (!t) continue;
        const std::string text =
            !Helps() ? "" : hintsUsed == 1 ? "1 hint" : std::to_string(hintsUsed) + " hints";
        if (t->text != text) t->text = text;
    }
    if (shareButton) {
        const bool show = CurrentDailyGame().has_value();
        if (shareButton->gameObject()->activeSelf() != show)
            shareButton->gameObject()->SetActive(show);
    }
}

void GameHelp::Share() {
    const auto& daily = CurrentDailyGame();
    const GUIManager* gui = GUIManager::instance.get();
    if (!daily || !gui) return;
    engine().Share(ShareLine(daily->date, gui->score, par()));
}

}  // namespace hb
