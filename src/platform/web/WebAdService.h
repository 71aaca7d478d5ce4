// The browser's rewarded ads: the game's ad service bound to the page's rewarded placement
// API (a global `adBreak`) when the page has one, and to the test-mode service otherwise
// (offline, or a page without an ad script), which the console is told once.
//
// One load is one ad break of type "reward": `beforeReward(showAdFn)` means loaded,
// `showAdFn()` is the show, `adViewed` its completion (completed), `adDismissed` its skip,
// and `adBreakDone` with a `breakStatus` other than "viewed"/"dismissed" the failure of the
// load (before `beforeReward`) or of the show (after). Test mode is the API's own flag: the
// page's ad script carries data-adbreak-test="on".
//
// As with every service, answers reach listeners only at the start of a frame (Poll), never
// inside the call that caused them, even when the page answers at once, and never once a
// listener's object is gone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/TestAdService.h"

namespace hb {

class WebAdService final : public AdService {
  public:
    // `fallback` serves when the page has no adBreak when the game initialises.
    explicit WebAdService(TestAdService& fallback);
    ~WebAdService() override;

    bool IsInitialized() const override;
    bool IsSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode,
                    AdInitializationListenerRef listener) override;
    void Load(const std::string& adUnitId, AdLoadListenerRef listener) override;
    void Show(const std::string& adUnitId, AdShowListenerRef listener) override;
    void Poll(double now) override;

    // Whether the page's API serves (false before Initialize and when the test service does).
    bool UsingPageApi() const { return mode_ == Mode::Page; }

    // What the page's API said about ad break `id`: "ready", "viewed", "dismissed", or
    // "done" with its breakStatus. Queued; the listeners hear it at the next Poll.
    void OnPageEvent(int id, const std::string& kind, const std::string& status);
    // The error kind for a breakStatus that is a failure.
    static AdErrorKind ErrorFor(const std::string& breakStatus);

  private:
    enum class Mode { Undecided, Page, Test };
    struct Break {
        int id = 0;
        std::string adUnitId;
        AdLoadListenerRef load;
        AdShowListenerRef show;
        bool ready = false;    // beforeReward came: it can be shown
        bool showing = false;  // showAdFn was called
        bool over = false;     // nothing more is to be heard from it
    };
    Break* Find(int id);

    TestAdService& fallback_;
    Mode mode_ = Mode::Undecided;
    bool initialized_ = false;
    int nextId_ = 1;
    std::vector<Break> breaks_;
    std::vector<std::function<void()>> answers_;
};

}  // namespace hb
