// Shared by the HUD tests: an engine with a fixed step, frames with a pointer, and the
// game scene's HUD on a board controller whose rules stay switched off.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/UI.h"
#include "platform/audio/AudioDevice.h"
#include "scenes/Scenes.h"

namespace hb::testing {

// Runs frames with the pointer where the test puts it.
class Pointer {
  public:
    explicit Pointer(Engine& e) : engine_(e) {}
    void Frame() { engine_.FrameFixed(raw_); }
    void Press(Vector2 p) {
        raw_.mouseHeld = true;
        raw_.mouseX = p.x;
        raw_.mouseY = p.y;
        Frame();
    }
    void Release() { Release({raw_.mouseX, raw_.mouseY}); }
    void Release(Vector2 p) {
        raw_.mouseHeld = false;
        raw_.mouseX = p.x;
        raw_.mouseY = p.y;
        Frame();
    }
    // What `click NAME` does: press in one frame, release in the next, on the centre.
    void Tap(Vector2 p) {
        Press(p);
        Release(p);
    }
    // On the control's centre as laid out now, even if it was built since the last frame.
    void Tap(GameObject* o) {
        if (engine_.activeScene()) Canvas::LayoutAll(*engine_.activeScene());
        Tap(Centre(o));
    }
    static Vector2 Centre(GameObject* o) {
        return o->GetComponent<RectTransform>()->screenRect().center();
    }

  private:
    Engine& engine_;
    RawInput raw_;
};

// The real HUD of the game scene, on a board object named "GameManager" whose controller
// is disabled (its rules are not under test here), with pieces as plain children.
class HudSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetBuildList({{"HudTest", [this](Scene& s) { Build(s); }},
                             {"SampleScene", [](Scene&) {}},
                             {"MenuScreen", [](Scene&) {}}});
        BeforeStart();
        ASSERT_TRUE(engine.LoadSceneNow("HudTest"));
        pointer.Frame();  // scene start
    }

    // Runs before the scene exists: the place for stored preferences of a test.
    virtual void BeforeStart() {}

    void Build(Scene& s) {
        board = s.CreateObject("GameManager");
        game = board->AddComponent<GameManager>();
        game->enabled = false;
        auto* source = board->AddComponent<AudioSource>();
        game->audioSource1 = source;
        auto clip = std::make_shared<AudioClip>();
        clip->name = "selectButtonSFX";
        clip->samples.assign(64, 0);
        game->selectButtonSFX = clip;
        GameManager::instance = game;

        canvas = s.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* guiObject = s.CreateObject("GUIManager");
        gui = guiObject->AddComponent<GUIManager>();
        gui->mixer = &engine.mixer();
        scenes::BuildHud(s, canvas, gui, game);
    }

    // Pieces are children of the board object; the HUD only counts them.
    void AddPieces(int n) {
        for (int i = 0; i < n; ++i)
            engine.activeScene()->CreateObject("piece", board);
    }

    GameObject* Find(const std::string& name) const {
        return engine.activeScene()->FindIncludingInactive(name);
    }
    bool Shown(const std::string& name) const {
        GameObject* o = engine.activeScene()->Find(name);
        return o != nullptr;
    }
    PrefStore& prefs() { return engine.prefs(); }

    Engine engine;
    Pointer pointer{engine};
    GameObject* board = nullptr;
    GameObject* canvas = nullptr;
    GameManager* game = nullptr;
    GUIManager* gui = nullptr;
};

}  // namespace hb::testing
