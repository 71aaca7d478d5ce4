// Scene start, the mode table, the frame dispatcher and the reveal.
#include "game/GameManager.h"

#include <cmath>
#include <iterator>

#include "game/Daily.h"
#include "game/GameHud.h"
#include "pieces/MouseManager.h"
#include "prefs/Prefs.h"

namespace hb {

Ref<GameManager> GameManager::instance;

void GameManager::Start() {
    instance = this;
    // The daily board is dealt from its date, so every start of it (restart too) deals it
    // again.
    if (const auto& daily = CurrentDailyGame()) engine().random().Seed(daily->seed);
    DetectLevel();
    InstantiateBoard();
}

void GameManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

namespace {

// The mode table: colours in play and the mode flag of each LevelSelected value. Timed and
// progressive mode are switched on by their own steps below.
struct ModeRow {
    int level;
    bool GameManager::*flag;
};
const ModeRow kModes[] = {
    {4, nullptr},                  // 0 plain
    {4, nullptr},                  // 1 progressive
    {4, &GameManager::additMode},  // 2 additive
    {6, &GameManager::chalMode},   // 3 challenge
    {6, nullptr},                  // 4 timed
    {4, &GameManager::chillMode},  // 5 chill
    {5, nullptr},                  // 6 plain
    {6, nullptr},                  // 7 plain
    {5, &GameManager::additMode},  // 8 additive
    {6, &GameManager::additMode},  // 9 additive
};

}  // namespace

int GameManager::ColoursInMode(int selected) {
    if (selected < 0 || selected >= static_cast<int>(std::size(kModes))) return 0;
    return kModes[selected].level;
}

void GameManager::DetectLevel() {
    const int selected = prefs::LevelSelected();
    levelNum = static_cast<float>(selected);

    // A value the menu never writes selects nothing and leaves `level` as it was.
    if (selected >= 0 && selected < static_cast<int>(std::size(kModes))) {
        const ModeRow& row = kModes[selected];
        level = row.level;
        if (row.flag) this->*row.flag = true;
        if (row.flag == &GameManager::chalMode) GameHud::instance->ChallengeMode();
    }

    if (levelNum == 4.0f) {
        timedMode = true;
        timerCount = targetTime;
        GameHud::instance->TimedMode();
    }
    if (levelNum == 1.0f) {
        progMode = true;
        GameHud::instance->progMode();
        progLV = 0;
        UpdateProgMin();
    }
}

// The frame dispatcher: its steps in their order, every frame.
void GameManager::Update() {
    GameHud* gui = GameHud::instance.get();
    CountDown(gui);
    // Gravity is polled: one more scan every frame while it is requested.
    if (hexAvail && !isShifting) StartCoroutine(FindEmptyHex());
    RevealStep(gui);
    ShuffleStep();
    SettleAfterReveal();
    // Armed once the popped pieces have gone: only the collected pieces are left. Entries
    // destroyed since (a level clear) no longer count.
    if (LiveShuffleRemove() == PieceCount()) canShuffle = true;
    if (timedMode && gui->pauseText->activeSelf()) isCountingDown = false;
    if (PieceCount() == 0 && progMode) DetectGameOver();
}

void GameManager::CountDown(GameHud* gui) {
    if (!timedMode || !isCountingDown) return;
    timerCount -= Time::deltaTime();
    gui->TimedModeUpdate(timerCount);
    // The label shows whole seconds: the next frame that matters is the next flip.
    Time::RequestFrameWithin(timerCount - std::floor(timerCount));
    // "Not above zero" rather than "below zero", so landing exactly on 0 ends it.
    if (!(timerCount > 0)) {
        timerCount = 0;
        gui->TimedModeUpdate(0);
        isCountingDown = false;
        StartCoroutine(DelayDetectGO());
    }
}

// One hidden piece shows a frame; once all show, the countdown starts (the first time) and
// the held pieces are let go.
void GameManager::RevealStep(GameHud* gui) {
    if (!board.empty()) {
        isShifting = true;
        if (timedMode) gui->TimedModeUpdate(timerCount);
        SlowInst();
    }
    if (!board.empty()) return;
    if (timedMode && firstCountDown && !gui->pauseText->activeSelf()) {
        firstCountDown = false;
        StartCoroutine(StartCountDownDelay());
    }
    if (!boardOn.empty()) {
        for (const Piece& p : boardOn) {
            if (MouseManager* m = MM(p)) m->canMove = true;
        }
        boardOn.clear();
        StartCoroutine(HexRowDelay());
    }
}

// The shuffle: hide one piece a frame, then deal them all out over a few frames, then show
// one a frame.
void GameManager::ShuffleStep() {
    if (!shuffleRemove.empty() && canShuffle) {
        isShifting = true;
        DeactivateShuffleBoard();
    }
    if (shuffleRemove.empty() && !shuffle.empty()) {
        isShifting = true;
        DoTheShuffle();
        canShuffle = false;
    }
    if (shuffleRemove.empty() && shuffleCoor.empty() && !reactivate.empty()) {
        ReactivateShuffleBoard();
    }
}

// The reveal or the shuffle is over, so let gravity have a look at the board.
void GameManager::SettleAfterReveal() {
    if (shuffleRemove.empty() && shuffleCoor.empty() && board.empty() && reactivate.empty() &&
        isShifting) {
        isShifting = false;
        hexAvail = true;
    }
}

void GameManager::SlowInst() {
    const int i = Random::Range(0, static_cast<int>(board.size()));
    if (GameObject* piece = board[static_cast<size_t>(i)].get()) piece->SetActive(true);
    board.erase(board.begin() + i);
}

Routine GameManager::StartCountDownDelay() {
    co_await WaitForSeconds{0.5f};
    isCountingDown = true;
}

Routine GameManager::HexRowDelay() {
    co_await WaitForSeconds{0.2f};
    StartCoroutine(FindEmptyHex());
}

int GameManager::PieceCount() const {
    return gameObject()->transform().childCount();
}

MouseManager* GameManager::MM(const Piece& p) {
    GameObject* o = p.get();
    return o ? o->GetComponent<MouseManager>() : nullptr;
}

bool GameManager::IsFree(int x, int y) const {
    const GameObject* o = cloneArray(x, y).get();
    if (!o) return true;
    const MouseManager* m = o->GetComponent<MouseManager>();
    return m && m->isDestroyed;
}

bool GameManager::AnyPoppedPieceOnGrid() const {
    for (int y = 0; y < cloneArray.height(); ++y) {
        for (int x = 0; x < cloneArray.width(); ++x) {
            const MouseManager* m = MM(cloneArray(x, y));
            if (m && m->isDestroyed) return true;
        }
    }
    return false;
}

}  // namespace hb
