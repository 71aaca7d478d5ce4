#include "app/LifeCycle.h"

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "platform/Engine.h"
#include "scenes/Scenes.h"

namespace hb {

bool PauseLivePlay(Engine& engine) {
    Scene* scene = engine.activeScene();
    if (!scene || scene->name() != scenes::kSampleScene) return false;
    GUIManager* gui = GUIManager::instance.get();
    GameManager* game = GameManager::instance.get();
    if (!gui || !game || gui->gameObject()->scene() != scene) return false;
    for (const Ref<GameObject>& panel : {gui->pauseText, gui->gameOverPanel, gui->adPanel})
        if (panel && panel->activeInHierarchy()) return false;
    // Falling pieces are live play too: the pause panel goes by its own shown state, and
    // resuming leaves play held until gravity has finished.
    if (game->gameOver) return false;
    gui->PausePanel();
    engine.ForceRedraw();
    return gui->pauseText && gui->pauseText->activeSelf();
}

}  // namespace hb
