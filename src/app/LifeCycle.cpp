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
    // isMoving also stands for falling pieces, and the pause control then acts as resume,
    // which would let gravity's moves and a tap overlap; the frozen clock holds them anyway.
    if (game->gameOver || game->isMoving) return false;
    gui->PausePanel();
    engine.ForceRedraw();
    return gui->pauseText && gui->pauseText->activeSelf();
}

}  // namespace hb
