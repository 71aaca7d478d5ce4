// Per-piece flags, the selection tint, power-up icons, the pop effect and the two-tap
// protocol.
#include "pieces/MouseManager.h"

#include "game/GameManager.h"
#include "game/GameHud.h"

namespace hb {

const Color MouseManager::selectedColour{1, 1, 1, 1};
const Color MouseManager::originalColour = Color::FromBytes(175, 178, 176, 255);
Ref<MouseManager> MouseManager::previousSelected;
Ref<MouseManager> MouseManager::lastTapped;
int MouseManager::lastTapFrame = -1;
thread_local int MouseManager::selectedCount_ = 0;

MouseManager::~MouseManager() {
    Uncount();
}

void MouseManager::Uncount() {
    if (!counted_) return;
    counted_ = false;
    --selectedCount_;
}

void MouseManager::Awake() {
    if (GameObject* board = FindObject("GameManager"))
        gManager = board->GetComponent<GameManager>();
    rend = gameObject()->GetComponent<MeshRenderer>();
}

void MouseManager::ListOfPwrUps() {
    // Never emptied: a second call offers the three icons again.
    powerups.push_back(shuffleIcon);
    powerups.push_back(lightningIcon);
    powerups.push_back(destroyIcon);
}

void MouseManager::RandomPowerUp() {
    ListOfPwrUps();
    const int i = Random::Range(0, static_cast<int>(powerups.size()));
    if (GameObject* icon = powerups[static_cast<size_t>(i)].get()) icon->SetActive(true);
    powerups.erase(powerups.begin() + i);
    powerupActive = true;
}

void MouseManager::Select(GameObject* go) {
    isSelected = true;
    if (!counted_) {
        counted_ = true;
        ++selectedCount_;
    }
    // SetColor gives this piece its own material, so no other clone changes with it.
    rend->SetColor(selectedColour);
    previousSelected = go->GetComponent<MouseManager>();
}

void MouseManager::Deselect() {
    isSelected = false;
    Uncount();
    rend->SetColor(originalColour);
    previousSelected = nullptr;
    isMatch = false;
    if (powerupActive) pwrupChecked = false;
}

void MouseManager::DownMouse() {
    GameManager* gm = gManager.get();
    if (!gm || gm->isShifting || gm->isMoving || gm->gameOver) return;
    // A challenge game whose moves are spent waits for its verdict: no move past the last.
    if (gm->chalMode && gm->canUpdateMoves && GameHud::instance &&
        GameHud::instance->movesLeft <= 0) {
        return;
    }
    // Likewise a timed game whose clock has run out, until a reward puts time back: the
    // verdict is two seconds away and nothing may score in between.
    if (gm->timedMode && !(gm->timerCount > 0)) return;
    lastTapped = this;
    lastTapFrame = Time::frameCount();

    if (isSelected) {
        gm->DestroyConnected();
        gm->ClearList();
        gm->findpwrup = false;
        return;
    }

    if (!previousSelected) {
        gm->ClearList();
    } else {
        gm->DeselConnected();
        gm->ClearList();
        gm->findpwrup = false;
    }
    gm->findNeighbor(gameObject());
    if (powerupActive) {
        gm->findPowerup(gameObject());
        gm->findpwrup = true;
    }
}

void MouseManager::ParticleOnDestroy() {
    if (!onDestroyPlay) return;
    // No parent: the effect outlives the piece, which goes at the end of this frame.
    GameObject* effect =
        Instantiate(onDestroyPlay, transform().position(), transform().eulerAngles());
    if (auto* particles = effect->GetComponent<ParticleSystem>()) particles->Play();
    Destroy(effect, 3.0f);

    // A power-up goes off with more of a bang; drawn only, so it changes nothing else.
    const std::pair<const Ref<GameObject>*, const PrefabPtr*> kinds[] = {
        {&lightningIcon, &lightningPlay},
        {&destroyIcon, &destroyPlay},
        {&shuffleIcon, &shufflePlay}};
    for (const auto& [icon, play] : kinds) {
        if (*icon && (*icon)->activeSelf() && *play) {
            Destroy(Instantiate(*play, transform().position(), {}), 3.0f);
        }
    }
}

}  // namespace hb
