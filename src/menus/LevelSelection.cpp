/*
 * Keeps the menu's current choice as an index into the children of its transform and turns it into
 * the stored level number for the game scene. A turn takes two steps: ToggleNext or TogglePrev
 * hides the old entry and moves the index, and the new entry is shown only by Stopped. Start fills
 * the list from the children, so both steps depend on it having run.
 */
#include "menus/LevelSelection.h"

#include "menus/animationController.h"
#include "menus/camMusic.h"
#include "prefs/Prefs.h"

namespace hb {

Ref<LevelSelection> LevelSelection::instance;

namespace {
void Play(const Ref<AudioSource>& source, const AudioClipPtr& clip) {
    if (source) source->PlayOneShot(clip);
}
// Only indexes 0 and 2 touch the sub-level animation; on the others it stays as last set.
void SubAnimFor(int index) {
    animationController* ac = animationController::instance.get();
    if (!ac) return;
    if (index == 0) ac->updateSubAnimTrue();
    if (index == 2) ac->updateSubAnimFalse();
}
}  // namespace

void LevelSelection::Awake() {
    // The music belongs to the game: opening the menu ends it.
    camMusic* carrier = camMusic::Instance.get();
    // The carrier is reached through a static, so it is destroyed only if it runs in this
    // component's engine.
    if (carrier && &carrier->engine() == &engine()) Destroy(carrier->gameObject());
}

void LevelSelection::Start() {
    instance = this;
    LevelSelect();
}

void LevelSelection::LevelSelect() {
    Transform& t = transform();
    levelList.assign(static_cast<size_t>(t.childCount()), nullptr);
    for (int i = 0; i < t.childCount(); ++i)
        levelList[static_cast<size_t>(i)] = t.GetChild(i)->gameObject();
}

void LevelSelection::ToggleNext() {
    const int n = static_cast<int>(levelList.size());
    if (index >= 0 && index < n && levelList[static_cast<size_t>(index)])
        levelList[static_cast<size_t>(index)]->SetActive(false);
    index += 1;
    // With six entries, a step on from 5 gives 6 and wraps to 0.
    if (index == n) index = 0;
    SubAnimFor(index);
}

void LevelSelection::TogglePrev() {
    const int n = static_cast<int>(levelList.size());
    if (index >= 0 && index < n && levelList[static_cast<size_t>(index)])
        levelList[static_cast<size_t>(index)]->SetActive(false);
    index -= 1;
    // An empty list leaves -1 here, which the bounds test in Stopped skips.
    if (index < 0) index = n - 1;
    SubAnimFor(index);
}

void LevelSelection::Rotating() {
    for (const Ref<GameObject>& entry : levelList) {
        if (entry) entry->SetActive(false);
    }
}

void LevelSelection::Stopped() {
    if (index >= 0 && index < static_cast<int>(levelList.size()) &&
        levelList[static_cast<size_t>(index)]) {
        levelList[static_cast<size_t>(index)]->SetActive(true);
    }
    SubAnimFor(index);
}

// Index 0 with sub-level 2 gives 6, and index 2 with sub-level 3 gives 9. A sub-level outside 1 to
// 3, or another index, returns the index unchanged.
int LevelSelection::MapChoice(int index, int savedsublvl) {
    const bool sub = savedsublvl >= 1 && savedsublvl <= 3;
    if (index == 0 && sub) return savedsublvl == 1 ? 0 : savedsublvl == 2 ? 6 : 7;
    if (index == 2 && sub) return savedsublvl == 1 ? 2 : savedsublvl == 2 ? 8 : 9;
    return index;
}

void LevelSelection::LevelChoice() {
    Play(audioSource1, selectSFX);
    savedLvl = MapChoice(index, savedsublvl);
    // Stored before the load, because GUIManager reads it at scene start to find the mode's high
    // score.
    prefs::SetLevelSelected(savedLvl);
    SceneManager::LoadScene("SampleScene");
}

void LevelSelection::SwooshNoise() {
    Play(audioSource1, swishSFX);
}

void LevelSelection::SwooshNoiseSlow() {
    Play(audioSource1, swishSlowSFX);
}

void LevelSelection::Exit() {
    Application::Quit();
}

}  // namespace hb
