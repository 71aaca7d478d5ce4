// The running engine: the active scene, the clock, the scheduler and the services, and
// the frame loop that drives them.
//
// One frame, in order (tests rely on it):
//   1. Time advances by one frame; callbacks posted since the last frame are delivered,
//      then the answers of the ad service that are due.
//   2. Input is sampled: pointer pressed this frame, position, touches and their phases.
//   3. Interface events: the control under a press (front-most first) takes it.
//   4. Start for every active component that has not started (creation order).
//   5. Update for every active component, in creation order.
//   6. Routines whose waits are over resume, in the order they began waiting (a wait
//      begun in this phase is never due in it); a finished routine hands over at once to
//      the routine awaiting it.
//   7. Particle systems and animations advance.
//   8. End of frame: due destructions happen (handles now read empty), then a requested
//      scene load; audio starts the sounds requested in this frame.
//   9. The backend draws, when something drawn has changed.
//
// Time: with a fixed step, the game time of frame n is n × dt, computed, not summed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"

namespace hb {

class PrefStore;
class AudioDevice;
class AudioMixer;
class AdService;
class TestAdService;

struct SceneEntry {
    std::string name;
    std::function<void(Scene&)> build;
};

class Engine {
  public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The engine the services talk to: the one most recently created (or that last ran
    // a frame) and still alive.
    static Engine* Current();
    void MakeCurrent();

    // --- scenes
    void SetBuildList(std::vector<SceneEntry> list);
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    int BuildIndexOf(const std::string& name) const;
    // Replaces the active scene now: its objects are created at once and start in the
    // next frame. False (and a log line) when the name is not in the build list.
    bool LoadSceneNow(const std::string& name);
    // What the game calls: the load happens at the end of this frame.
    void RequestSceneLoad(const std::string& name);
    Scene* activeScene() const { return scene_.get(); }
    // Keeps an object (a root) alive across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    // --- frames
    // A fixed step makes every frame last exactly `dt` (whatever the backend hands in)
    // and puts frame n at n × dt from the moment the step was set.
    void SetFixedStep(double dt);
    void SetVariableStep() { fixedMode_ = false; }
    double fixedStep() const { return fixedStep_; }
    bool fixedMode() const { return fixedMode_; }
    void Frame(double dt, const RawInput& input, int screenWidth, int screenHeight);
    void FrameFixed(const RawInput& input) {
        Frame(fixedStep_, input, screenWidth_, screenHeight_);
    }

    uint64_t frameCount() const { return frameCount_; }
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int w, int h);

    // Runs once, in the next frame, right after the Start phase.
    void RunAfterStartOnce(std::function<void()> fn) { afterStart_ = std::move(fn); }
    // Delivered at the start of the next frame (service callbacks).
    void Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

    // Whether anything drawn changed since the last call to MarkDrawn.
    bool NeedsRedraw() const;
    void MarkDrawn();
    void ForceRedraw() { forceRedraw_ = true; }

    // --- sleeping between frames
    // A backend that can sleep asks when the next frame is due, as a game time; it may
    // skip every frame before that (and hand the elapsed time to the next one). Due now
    // (at most the current time) while anything moved or changed in the last few frames,
    // a pointer or finger is down, callbacks wait for delivery, or a scene load is pending;
    // otherwise the earliest timed wait of a routine, delayed destruction or requested
    // frame; +infinity when nothing at all is due. Input always wakes the backend too.
    double NextFrameDue() const;
    // Anything that animates without changing the scene (a draw-only effect, a polled
    // countdown whose label changes later) asks here for a frame no later than `gameTime`.
    // A request holds until a frame at or after that time has run.
    void RequestFrameBy(double gameTime);
    // Frames in a row without a change to the scene before the engine lets the backend
    // sleep: short pauses in an animation do not put it to sleep.
    static constexpr int kQuietFramesBeforeSleep = 10;

    // --- services
    Scheduler& scheduler() { return scheduler_; }
    RandomSource& random() { return random_; }
    // Cosmetic randomness (particles): never touches the game's sequence.
    RandomSource& visualRandom() { return visualRandom_; }
    Log& log() { return log_; }
    InputState& input() { return input_; }
    PrefStore& prefs() { return *prefs_; }
    void SetPrefs(PrefStore* store);  // not owned; null: back to the in-memory store
    AudioDevice& audio() { return *audio_; }
    AudioMixer& mixer() { return *mixer_; }
    void SetAudio(AudioDevice* device);  // not owned; null: back to the silent device
    // The rewarded-ad service; by default the engine's own test service.
    AdService& ads() { return *ads_; }
    TestAdService& testAds() { return *testAds_; }
    void SetAds(AdService* service);  // not owned; null: back to the test service

    // What the game says for a screen reader (a page's live region reads it out); the
    // backend takes them after each frame. Only the page listens; elsewhere they pile up
    // to a few dozen at most.
    void Announce(std::string text);
    std::vector<std::string> TakeAnnouncements() { return std::exchange(announcements_, {}); }
    const std::vector<std::string>& announcements() const { return announcements_; }

    void Quit() { quitRequested_ = true; }
    // Hands a line of text to the player's clipboard (or the system's share sheet, where the
    // backend has one); the last line shared is kept, for a headless run to read.
    void Share(const std::string& text) {
        shared_ = text;
        if (shareHook) shareHook(text);
    }
    const std::string& lastShared() const { return shared_; }
    std::function<void(const std::string&)> shareHook;  // set by a backend that can share
    // A backend that has no way to end the program (a page) says so before the first scene.
    void SetCanQuit(bool can) { canQuit_ = can; }
    bool canQuit() const { return canQuit_; }
    uint64_t NextObjectId() { return nextObjectId_++; }
    bool quitRequested() const { return quitRequested_; }

    // Interface hook: phase 3 of the frame. Installed by the interface toolkit.
    std::function<void(Engine&)> uiPhase;
    // Animation hook: part of phase 7.
    std::function<void(Engine&, float dt)> animationPhase;

  private:
    void LayoutInterface();

    std::vector<SceneEntry> buildList_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<GameObject>> keepAlive_;
    std::string pendingLoad_;
    bool canQuit_ = true;

    Scheduler scheduler_;
    RandomSource random_;
    RandomSource visualRandom_{0x9e3779b97f4a7c15ULL};
    Log log_;
    InputState input_;
    std::unique_ptr<PrefStore> memoryPrefs_;
    PrefStore* prefs_;
    std::unique_ptr<AudioDevice> silentAudio_;
    AudioDevice* audio_;
    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<TestAdService> testAds_;
    AdService* ads_;

    bool fixedMode_ = false;
    double fixedStep_ = 1.0 / 60.0;
    uint64_t fixedBaseFrame_ = 0;
    double fixedBaseTime_ = 0;
    uint64_t frameCount_ = 0;
    double time_ = 0;
    float deltaTime_ = 0;
    int screenWidth_ = 900, screenHeight_ = 1600;
    uint64_t drawnVersion_ = 0;
    const Scene* layoutScene_ = nullptr;
    uint64_t layoutVersion_ = 0;  // the interface version laid out
    uint64_t layoutPlacement_ = 0;
    uint64_t layoutCheckedVersion_ = 0;  // the scene version last looked at
    int layoutWidth_ = 0, layoutHeight_ = 0;
    bool forceRedraw_ = true;
    uint64_t versionAtFrameEnd_ = 0;
    int quietFrames_ = 0;
    double requestedFrame_ = -1;  // < 0: none
    bool quitRequested_ = false;
    std::string shared_;
    uint64_t nextObjectId_ = 1;
    std::function<void()> afterStart_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::string> announcements_;
    Engine* previousCurrent_ = nullptr;
};

}  // namespace hb
