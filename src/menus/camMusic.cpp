#include "menus/camMusic.h"

namespace hb {

Ref<camMusic> camMusic::Instance;

void camMusic::Awake() {
    // Only the game scene carries music; a copy anywhere else ends with its scene.
    if (SceneManager::activeBuildIndex() != 2) return;
    // A carrier of another engine (tests run several in one process) is not ours.
    if (Instance && &Instance->engine() == &engine()) {
        // The carrier from an earlier load plays on; this copy goes before it is heard.
        Destroy(gameObject());
        return;
    }
    Instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
}

}  // namespace hb
