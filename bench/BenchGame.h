// The game scene for the benchmarks: loaded headless at 900 × 1600 with a fixed step, and
// run until the board is complete and at rest.
#pragma once

#include <cstdint>
#include <optional>

#include "game/GameManager.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "prefs/Prefs.h"
#include "scenes/Scenes.h"

namespace hb {

struct GameFixture {
    Engine engine;
    explicit GameFixture(int level, std::optional<uint64_t> seed = std::nullopt) {
        engine.SetBuildList(scenes::BuildList());
        UISystem::Install(engine);
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetScreenSize(900, 1600);
        if (seed) engine.random().Seed(*seed);
        prefs::SetLevelSelected(level);
        engine.LoadSceneNow(scenes::kSampleScene);
        // The reveal shows one piece a frame; run until the board is complete and at rest.
        for (int i = 0; i < 400; ++i) {
            engine.FrameFixed(RawInput{});
            GameManager* gm = GameManager::instance.get();
            if (gm && gm->board.empty() && !gm->isShifting && !gm->isMoving && !gm->hexAvail) break;
        }
    }
    GameManager& game() { return *GameManager::instance; }
    // Presses the primary pointer where the piece of cell (x, y) is drawn, for one frame.
    void Press(int x, int y) {
        const Vector3 s =
            game().cam->WorldToScreenPoint(game().cloneArray(x, y)->transform().position());
        RawInput down;
        down.mouseHeld = true;
        down.mouseX = s.x;
        down.mouseY = s.y;
        engine.FrameFixed(down);
    }
};

}  // namespace hb
