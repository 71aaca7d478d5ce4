// The test-mode ad service: no network, answers on a fixed timetable of game time, so a
// script that reaches an ad offer replays exactly.
//
//   initialise  complete at the start of the next frame
//   load        0.5 s later: loaded, or with FailLoad a NoFill failure
//   show        show started at the start of the next frame, then 1 s after the request
//               the completion (Complete: completed, Skip: skipped); with FailShow a
//               VideoPlayerError failure instead
//
// In window play (`showCard`) a show puts up a full-screen card instead, drawn by the
// engine's interface over everything in the scene and taking every press: it says it is
// a test ad, counts down five seconds and then offers Close (completed); Skip is there
// from the start (skipped).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Object.h"

namespace hb {

class Engine;

class TestAdService final : public AdService {
  public:
    enum class Outcome { Complete, Skip, FailLoad, FailShow };
    static constexpr double kLoadDelay = 0.5;
    static constexpr double kShowDelay = 1.0;
    static constexpr float kCardSeconds = 5.0f;
    static constexpr const char* kCardName = "TestAdCard";

    explicit TestAdService(Engine& engine);
    ~TestAdService() override;

    bool IsInitialized() const override { return initialized_; }
    bool IsSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode,
                    AdInitializationListenerRef listener) override;
    void Load(const std::string& adUnitId, AdLoadListenerRef listener) override;
    void Show(const std::string& adUnitId, AdShowListenerRef listener) override;
    void Poll(double now) override;
    double NextAnswerDue() const override;

    // What the service does next; stays until changed.
    void SetOutcome(Outcome o) { outcome_ = o; }
    Outcome outcome() const { return outcome_; }
    // "complete", "skip", "fail-load", "fail-show".
    static const char* OutcomeName(Outcome o);
    static bool ParseOutcome(const std::string& text, Outcome* out);

    // Window play: shows go to the card (see above) instead of answering by themselves.
    bool showCard = false;

    int initializeCalls() const { return initializeCalls_; }
    // Answers requested and not yet handed over.
    size_t pendingCount() const { return queue_->answers.size(); }
    // The first card this service opened that is still on screen in the active scene (shown
    // and not being destroyed), or null. The keys ask for it every frame: a look-up by
    // name walked every object of the scene.
    GameObject* ShownCard() const;

  private:
    struct Answer {
        double due;
        std::function<void()> deliver;
    };
    // Shared with a card on screen, which may outlive this service's interest in it.
    struct Queue {
        std::vector<Answer> answers;
    };
    void Enqueue(double delay, std::function<void()> deliver);
    void OpenCard(const std::string& adUnitId, AdShowListenerRef listener);

    Engine& engine_;
    // Every card opened, in the order they opened (handles of closed ones read empty and
    // are dropped by ShownCard).
    mutable std::vector<Ref<GameObject>> cards_;
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    Outcome outcome_ = Outcome::Complete;
    bool initialized_ = false;
    int initializeCalls_ = 0;
};

}  // namespace hb
