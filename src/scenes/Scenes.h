// The scenes of the game and the build list:
//   0 "IntroScene", 1 "TitleScreen", 2 "SampleScene" (the game), 3 "MenuScreen".
// A scene is a function that creates its objects and sets their designer values.
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "platform/UI.h"

namespace hb {
class GameManager;
class GUIManager;
}  // namespace hb

namespace hb::scenes {

inline constexpr const char* kIntroScene = "IntroScene";
inline constexpr const char* kTitleScreen = "TitleScreen";
inline constexpr const char* kSampleScene = "SampleScene";
inline constexpr const char* kMenuScreen = "MenuScreen";

// The program starts at build index 0.
std::vector<SceneEntry> BuildList();

void BuildIntroScene(Scene& scene);
void BuildTitleScreen(Scene& scene);

void BuildSampleScene(Scene& scene);
// Makes the game scene's templates and sound clips ahead of its first load; safe to call
// from another thread while the window opens.
void PrepareAssets();
// Makes the samples of the game's music, which are otherwise made when it first plays
// (see MakeDeferredMusicLoop); safe from another thread while the game runs.
void PrepareMusic();
void BuildMenuScreen(Scene& scene);

// The game scene's interface: every HUD panel, label and control under `canvas`, wired
// to the HUD controller and the board controller.
void BuildHud(Scene& scene, GameObject* canvas, GUIManager* gui, GameManager* game);
// The hint, par and share controls of the game scene (after everything else on the canvas).
void BuildGameHelp(Scene& scene, GameObject* canvas, const ClickHandler& clickSound);
// The "motion" switch on the pause card, under music and sounds.
void AddMotionSwitch(Scene& scene, GUIManager* gui);
// The line that says when best scores can't be saved or a damaged settings file was kept
// aside (see PrefsNotice).
void AddPrefsNotice(Scene& scene, GameObject* canvas);

}  // namespace hb::scenes
