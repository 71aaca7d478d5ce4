#include "platform/Engine.h"

#include <algorithm>
#include <cstring>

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
    layoutScene_ = nullptr;  // a new scene may sit where the old one was: lay it out anew
    scene_ = std::make_unique<Scene>(this, name, index);
    for (auto& o : survivors)
        scene_->Adopt(std::move(o));
    audio_->ResetCounts();
    {
        BuildScope build(*scene_);
        buildList_[static_cast<size_t>(index)].build(*scene_);
    }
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

void Engine::RequestFrameBy(double gameTime) {
    if (requestedFrame_ < 0 || gameTime < requestedFrame_) requestedFrame_ = gameTime;
}

double Engine::NextFrameDue() const {
    // Something shown lately still grows in, drawn from the clock alone.
    const bool growing = scene_ && time_ - scene_->lastShownAt() < kAppearSeconds;
    if (quietFrames_ < kQuietFramesBeforeSleep || growing || !posted_.empty() ||
        !pendingLoad_.empty() || input_.pointerHeld() || !input_.touches().empty())
        return time_;
    double due = scheduler_.NextDue();
    if (scene_) due = std::min(due, scene_->NextDestroyDue());
    if (requestedFrame_ >= 0) due = std::min(due, requestedFrame_);
    due = std::min(due, ads_->NextAnswerDue());
    return due;
}

void Engine::Frame(double dt, const RawInput& raw, int screenWidth, int screenHeight) {
    MakeCurrent();
    SetScreenSize(screenWidth, screenHeight);

    // 1. Time, then the callbacks of services.
    ++frameCount_;
    if (fixedMode_) {
        dt = fixedStep_;
        time_ = fixedBaseTime_ + static_cast<double>(frameCount_ - fixedBaseFrame_) * fixedStep_;
    } else {
        time_ += dt;
        fixedBaseFrame_ = frameCount_;
        fixedBaseTime_ = time_;
    }
    deltaTime_ = static_cast<float>(dt);
    scheduler_.SetTime(time_);
    if (requestedFrame_ >= 0 && time_ >= requestedFrame_ - Scheduler::kTimeTolerance)
        requestedFrame_ = -1;
    std::vector<std::function<void()>> posted;
    posted.swap(posted_);
    for (auto& fn : posted)
        fn();
    ads_->Poll(time_);

    // 2. Input.
    input_.Sample(raw);

    LayoutInterface();

    if (scene_) {
        // 3. Interface events.
        if (uiPhase) uiPhase(*this);
        // 4. Start.
        scene_->RunStarts();
        if (afterStart_) {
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
        name.swap(pendingLoad_);
        LoadSceneNow(name);
    }
    audio_->EndFrame();

    const uint64_t version = scene_ ? scene_->version() : 0;
    const bool inputActive =
        input_.pointerHeld() || input_.pointerUp() || !input_.touches().empty();
    quietFrames_ = version != versionAtFrameEnd_ || inputActive ? 0 : quietFrames_ + 1;
    versionAtFrameEnd_ = version;
}

namespace {

// What the layout reads from the rectangles, hashed: a designer's or an animation's edit
// of any of them shows here (their fields are plain, written without a setter).
uint64_t PlacementHash(const Scene& scene) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const Component* c : scene.interfacePlacers()) {
        const auto* rt = static_cast<const RectTransform*>(c);
        const Vector2 fields[] = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition,
                                  rt->sizeDelta};
        uint64_t words[sizeof fields / sizeof(uint64_t)];
        static_assert(sizeof words == sizeof fields);
        std::memcpy(words, fields, sizeof fields);
        for (uint64_t w : words)
            h = (h ^ w) * 0x100000001b3ULL;
    }
    return h;
}

}  // namespace

void Engine::LayoutInterface() {
    // Rectangles only move when the screen, the interface's part of the tree or a
    // rectangle's own fields changed; pieces moving and shards flying leave the interface
    // where it is. A scene where nothing changed at all is not even looked at.
    if (!scene_) return;
    const bool sameScreen = scene_.get() == layoutScene_ && screenWidth_ == layoutWidth_ &&
                            screenHeight_ == layoutHeight_;
    if (sameScreen && scene_->version() == layoutCheckedVersion_) return;
    layoutCheckedVersion_ = scene_->version();
    const uint64_t placement = PlacementHash(*scene_);
    if (sameScreen && scene_->interfaceVersion() == layoutVersion_ &&
        placement == layoutPlacement_)
        return;
    Canvas::LayoutAll(*scene_);
    layoutScene_ = scene_.get();
    layoutVersion_ = scene_->interfaceVersion();
    layoutPlacement_ = placement;
    // Laying out moves the interface's objects; that is part of this check, not a change.
    layoutCheckedVersion_ = scene_->version();
    layoutWidth_ = screenWidth_;
    layoutHeight_ = screenHeight_;
}

void Engine::Announce(std::string text) {
    // Nobody reads them without a page: keep the newest few, never an endless list.
    constexpr size_t kKept = 32;
    if (announcements_.size() >= kKept) announcements_.erase(announcements_.begin());
    announcements_.push_back(std::move(text));
}

}  // namespace hb
