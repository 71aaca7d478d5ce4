/*
 * Drives the game one frame at a time and owns the active scene, the clock, the scheduler and the
 * default services. Frame runs its phases in a fixed order, and work asked for in between, such as
 * posted callbacks and scene requests, waits in members until its phase comes. LoadSceneNow swaps
 * scenes and carries surviving objects across. Layout and redraw compare the scene's version with
 * a remembered one to skip needless work.
 */
#include "platform/Engine.h"

#include <algorithm>

#include "platform/Components.h"
#include "platform/PrefStore.h"
#include "platform/SceneRenderer.h"
#include "platform/TestAdService.h"
#include "platform/audio/AudioDevice.h"

namespace hb {

namespace {
thread_local Engine* gCurrent = nullptr;
}

Engine::Engine()
    : memoryPrefs_(std::make_unique<MemoryPrefStore>()),
      prefs_(memoryPrefs_.get()),
      silentAudio_(AudioDevice::Silent()),
      audio_(silentAudio_.get()),
      mixer_(std::make_unique<AudioMixer>(this)),
      testAds_(std::make_unique<TestAdService>(*this)),
      ads_(testAds_.get()) {
    previousCurrent_ = gCurrent;
    gCurrent = this;
}

Engine::~Engine() {
    // The scene goes first and by hand: scene_ is declared before the scheduler and the services,
    // so implicit destruction would tear those down while scene objects still exist.
    if (scene_) scene_->Unload();
    scene_.reset();
    for (auto& o : keepAlive_)
        o.reset();
    scheduler_.CancelAll();
    if (gCurrent == this) gCurrent = previousCurrent_;
}

Engine* Engine::Current() {
    return gCurrent;
}
void Engine::MakeCurrent() {
    gCurrent = this;
}

void Engine::SetPrefs(PrefStore* store) {
    prefs_ = store ? store : memoryPrefs_.get();
}
void Engine::SetAudio(AudioDevice* device) {
    audio_ = device ? device : silentAudio_.get();
    mixer_->ApplyAll();
}

void Engine::SetAds(AdService* service) {
    ads_ = service ? service : testAds_.get();
}

void Engine::SetBuildList(std::vector<SceneEntry> list) {
    buildList_ = std::move(list);
}

// Finds the first entry with this name that has a build function, or gives -1; an entry whose
// function is empty counts as missing.
int Engine::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i].name == name && buildList_[i].build) return static_cast<int>(i);
    }
    return -1;
}

bool Engine::LoadSceneNow(const std::string& name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        log_.Write("SceneManager: no scene named \"" + name +
                   "\" in the build list; staying in the current scene");
        return false;
    }
    MakeCurrent();
    std::vector<std::unique_ptr<GameObject>> survivors;
    if (scene_) survivors = scene_->Unload();
    scene_.reset();
    scene_ = std::make_unique<Scene>(this, name, index);
    // Survivors move in before the build function runs, so it works on a scene that already holds
    // them.
    for (auto& o : survivors)
        scene_->Adopt(std::move(o));
    audio_->ResetCounts();
    {
        BuildScope build(*scene_);
        buildList_[static_cast<size_t>(index)].build(*scene_);
    }
    // The new scene's version may happen to equal drawnVersion_, so comparing versions alone could
    // miss the swap.
    forceRedraw_ = true;
    return true;
}

void Engine::RequestSceneLoad(const std::string& name) {
    if (BuildIndexOf(name) < 0) {
        log_.Write("SceneManager: no scene named \"" + name +
                   "\" in the build list; staying in the current scene");
        return;
    }
    // A later valid request in the same frame replaces this one.
    pendingLoad_ = name;
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform().parent()) {
        // Only whole trees survive a load: keep the root.
        Transform* t = &object->transform();
        while (t->parent())
            t = t->parent();
        object = t->gameObject();
    }
    object->keepAlive_ = true;
}

void Engine::SetFixedStep(double dt) {
    fixedMode_ = true;
    fixedBaseFrame_ = frameCount_;
    fixedBaseTime_ = time_;
    fixedStep_ = dt;
}

void Engine::SetScreenSize(int w, int h) {
    if (w != screenWidth_ || h != screenHeight_) forceRedraw_ = true;
    screenWidth_ = w;
    screenHeight_ = h;
}

bool Engine::NeedsRedraw() const {
    return forceRedraw_ || (scene_ && (scene_->version() != drawnVersion_ ||
                                       time_ - scene_->lastShownAt() < kAppearSeconds));
}

void Engine::MarkDrawn() {
    forceRedraw_ = false;
    drawnVersion_ = scene_ ? scene_->version() : 0;
}

void Engine::Frame(double dt, const RawInput& raw, int screenWidth, int screenHeight) {
    MakeCurrent();
    SetScreenSize(screenWidth, screenHeight);

    // 1. Time, then the callbacks of services.
    ++frameCount_;
    if (fixedMode_) {
        dt = fixedStep_;
        // With a step of 0.02 set at frame 10 and time 5.0, frame 13 is at 5.0 + 3 × 0.02 = 5.06,
        // and rounding errors do not pile up.
        time_ = fixedBaseTime_ + static_cast<double>(frameCount_ - fixedBaseFrame_) * fixedStep_;
    } else {
        time_ += dt;
        fixedBaseFrame_ = frameCount_;
        fixedBaseTime_ = time_;
    }
    deltaTime_ = static_cast<float>(dt);
    scheduler_.SetTime(time_);
    std::vector<std::function<void()>> posted;
    // Swapping the list out lets a callback call Post without disturbing this loop; what it posts
    // waits for the next frame.
    posted.swap(posted_);
    for (auto& fn : posted)
        fn();
    ads_->Poll(time_);

    // 2. Input.
    input_.Sample(raw);

    // Runs before uiPhase, so interface events work with rectangles laid out for the current
    // screen size.
    LayoutInterface();

    if (scene_) {
        // 3. Interface events.
        if (uiPhase) uiPhase(*this);
        // 4. Start.
        scene_->RunStarts();
        if (afterStart_) {
            // Moved out and cleared before the call, so the callback can register a new one for
            // the next frame.
            auto fn = std::move(afterStart_);
            afterStart_ = nullptr;
            fn();
        }
        // 5. Update.
        scene_->RunUpdates();
    }
    // 6. Routines.
    scheduler_.ResumeDue();
    // 7. Particles and animations.
    if (scene_) scene_->RunLateUpdates(deltaTime_);
    if (animationPhase) animationPhase(*this, deltaTime_);
    // 8. End of frame.
    if (scene_) scene_->ProcessDestroys(time_);
    if (!pendingLoad_.empty()) {
        std::string name;
        // Emptied before loading, so a request made by the new scene's build function is kept for
        // the end of the next frame.
        name.swap(pendingLoad_);
        LoadSceneNow(name);
    }
    audio_->EndFrame();
}

void Engine::LayoutInterface() {
    // Rectangles only move when the screen or something in the scene changed.
    if (!scene_) return;
    if (scene_.get() == layoutScene_ && scene_->version() == layoutVersion_ &&
        screenWidth_ == layoutWidth_ && screenHeight_ == layoutHeight_) {
        return;
    }
    Canvas::LayoutAll(*scene_);
    layoutScene_ = scene_.get();
    // Read after LayoutAll, so changes made by the layout itself do not cause another pass next
    // frame.
    layoutVersion_ = scene_->version();
    layoutWidth_ = screenWidth_;
    layoutHeight_ = screenHeight_;
}

}  // namespace hb
