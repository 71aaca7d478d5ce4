// Thin facades over the running engine, in the vocabulary the game is written in.
#pragma once

#include <string>

#include "platform/Ads.h"
#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Input.h"

namespace hb {

namespace Time {
float deltaTime();  // duration of the current frame, seconds
float time();       // game time at the start of the current frame, seconds
int frameCount();
// Something changes on screen `seconds` from now without the scene changing first (a
// countdown's label): the window must not sleep past it.
void RequestFrameWithin(float seconds);
}  // namespace Time

namespace Input {
// The primary pointer went down this frame (mouse button 0, or a touch beginning).
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
Vector3 mousePosition();  // pixels, origin bottom-left
int touchCount();
hb::Touch GetTouch(int index);
// The key went down in this frame (with Control held, when asked).
bool GetKeyDown(Key key, bool ctrl = false);
// Every key that went down in this frame, in the order pressed.
const std::vector<KeyPress>& GetKeys();
// The pointer moved or went down in this frame.
bool PointerMoved();
}  // namespace Input

namespace Random {
int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
}  // namespace Random

namespace Debug {
void Log(const std::string& line);
}

namespace PlayerPrefs {
bool HasKey(const std::string& key);
int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetString(const std::string& key, const std::string& value);
void DeleteKey(const std::string& key);
// For this run only (see PrefStore::OverrideInt); the next set of the key ends it.
void OverrideInt(const std::string& key, int value);
}  // namespace PlayerPrefs

namespace SceneManager {
void LoadScene(const std::string& name);
int activeBuildIndex();
std::string activeSceneName();
void DontDestroyOnLoad(GameObject* object);
}  // namespace SceneManager

namespace Application {
void Quit();
// Whether the program can end itself: a page cannot close its tab, so there nothing that
// offers to leave is shown.
bool canQuit();
}

// The rewarded-ad service of the running engine (see Ads.h): answers come at the start
// of a later frame, to listeners still alive then.
namespace Advertisement {
bool isInitialized();
bool isSupported();
void Initialize(const std::string& gameId, bool testMode, AdInitializationListenerRef listener);
void Load(const std::string& adUnitId, AdLoadListenerRef listener);
void Show(const std::string& adUnitId, AdShowListenerRef listener);
}  // namespace Advertisement

// Object service of the active scene.
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Vector3 eulerAngles);
inline GameObject* Instantiate(const PrefabPtr& prefab, Vector3 position, Vector3 eulerAngles) {
    return Instantiate(*prefab, position, eulerAngles);
}
GameObject* CreateObject(const std::string& name);
void Destroy(GameObject* object, float seconds = 0);
GameObject* FindObject(const std::string& name);

}  // namespace hb
