/*
 * Forwards free-function calls from game code to whichever engine is current, so callers never
 * pass an engine around. Almost everything goes through E(), which looks the engine up afresh on
 * each call; Destroy instead goes through the object's own scene. Nothing is cached here: time,
 * input, preferences and scenes stay with the engine, and these functions only adapt arguments and
 * results or supply a fallback when no scene is active.
 */
#include "platform/Services.h"

#include <algorithm>

#include <cassert>

#include "platform/PrefStore.h"

namespace hb {

namespace {
// Precondition for nearly every function below: an engine must be current. The assert checks this
// only in builds that don't define NDEBUG.
Engine& E() {
    Engine* e = Engine::Current();
    assert(e && "no engine is running");
    return *e;
}
}  // namespace

namespace Time {
float deltaTime() {
    return E().deltaTime();
}
// Narrowed from the engine's double, so precision falls as the game runs: after three hours (10800
// s) neighbouring floats are about 0.001 s apart.
float time() {
    return static_cast<float>(E().time());
}
int frameCount() {
    return static_cast<int>(E().frameCount());
}
// Adds to the engine's double time, not the narrowed time() above. Negative waits clamp to zero:
// at 12.0, 0.5 asks for a frame by 12.5 and -3 for one by 12.0.
void RequestFrameWithin(float seconds) {
    E().RequestFrameBy(E().time() + std::max(0.0f, seconds));
}
}  // namespace Time

namespace Input {
// Only button 0 exists here; other numbers give false without reaching the engine.
bool GetMouseButtonDown(int button) {
    return button == 0 && E().input().pointerDown();
}
bool GetMouseButton(int button) {
    return button == 0 && E().input().pointerHeld();
}
Vector3 mousePosition() {
    const Vector2 p = E().input().pointerPosition();
    return {p.x, p.y, 0};
}
int touchCount() {
    return static_cast<int>(E().input().touches().size());
}
// Valid indices run from 0 to touchCount() - 1. A negative one wraps to a huge size_t, so at()
// finds it out of range too.
hb::Touch GetTouch(int index) {
    return E().input().touches().at(static_cast<size_t>(index));
}
bool GetKeyDown(Key key, bool ctrl) {
    return E().input().keyDown(key, ctrl);
}
const std::vector<KeyPress>& GetKeys() {
    return E().input().keys();
}
bool PointerMoved() {
    return E().input().pointerMoved();
}
}  // namespace Input

namespace Random {
// The argument types choose the overload: Range(0, 3) excludes 3, Range(0.0f, 3.0f) includes it,
// and mixing int with float is ambiguous and won't compile.
int Range(int minInclusive, int maxExclusive) {
    return E().random().Range(minInclusive, maxExclusive);
}
float Range(float minInclusive, float maxInclusive) {
    return E().random().Range(minInclusive, maxInclusive);
}
}  // namespace Random

namespace Debug {
void Log(const std::string& line) {
    E().log().Write(line);
}
}  // namespace Debug

namespace PlayerPrefs {
bool HasKey(const std::string& key) {
    return E().prefs().HasKey(key);
}
int GetInt(const std::string& key, int defaultValue) {
    return E().prefs().GetInt(key, defaultValue);
}
void SetInt(const std::string& key, int value) {
    E().prefs().SetInt(key, value);
}
std::string GetString(const std::string& key, const std::string& defaultValue) {
    return E().prefs().GetString(key, defaultValue);
}
void SetString(const std::string& key, const std::string& value) {
    E().prefs().SetString(key, value);
}
void DeleteKey(const std::string& key) {
    E().prefs().DeleteKey(key);
}
void OverrideInt(const std::string& key, int value) {
    E().prefs().OverrideInt(key, value);
}
}  // namespace PlayerPrefs

namespace SceneManager {
void LoadScene(const std::string& name) {
    E().RequestSceneLoad(name);
}
// -1 means no scene is active.
int activeBuildIndex() {
    Scene* s = E().activeScene();
    return s ? s->buildIndex() : -1;
}
std::string activeSceneName() {
    Scene* s = E().activeScene();
    return s ? s->name() : std::string();
}
void DontDestroyOnLoad(GameObject* object) {
    E().DontDestroyOnLoad(object);
}
}  // namespace SceneManager

namespace Application {
void Quit() {
    E().Quit();
}
bool canQuit() {
    return E().canQuit();
}
}  // namespace Application

namespace Advertisement {
bool isInitialized() {
    return E().ads().IsInitialized();
}
bool isSupported() {
    return E().ads().IsSupported();
}
void Initialize(const std::string& gameId, bool testMode, AdInitializationListenerRef listener) {
    E().ads().Initialize(gameId, testMode, std::move(listener));
}
void Load(const std::string& adUnitId, AdLoadListenerRef listener) {
    E().ads().Load(adUnitId, std::move(listener));
}
void Show(const std::string& adUnitId, AdShowListenerRef listener) {
    E().ads().Show(adUnitId, std::move(listener));
}
}  // namespace Advertisement

// Needs an active scene, as does CreateObject; FindObject below tolerates having none.
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Vector3 eulerAngles) {
    return E().activeScene()->Instantiate(prefab, position, eulerAngles);
}
GameObject* CreateObject(const std::string& name) {
    return E().activeScene()->CreateObject(name);
}
// Asks the owning scene, which need not be the active one. Null or sceneless objects are ignored.
void Destroy(GameObject* object, float seconds) {
    if (object && object->scene()) object->scene()->Destroy(object, seconds);
}
// Null means either no active scene or no shown object of that name.
GameObject* FindObject(const std::string& name) {
    Scene* s = E().activeScene();
    return s ? s->Find(name) : nullptr;
}

}  // namespace hb
