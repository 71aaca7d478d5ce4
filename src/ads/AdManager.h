// The game's one rewarded ad unit: loaded each time the offer opens, shown when the
// offer's button is pressed, rewarded when watched to the end.
#pragma once

#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/UI.h"

namespace hb {

// How the last ad of the offer ended without a reward, for the offer to say why.
enum class AdMiss {
    None,        // nothing went wrong (yet): loading, ready, or shown to the end
    NotWatched,  // the player skipped it (or the service could not tell how it ended)
    Unavailable  // it failed to load or to show
};

class AdManager : public Component, public AdLoadListener, public AdShowListener {
  public:
    static Ref<AdManager> instance;  // set when the component is created

    Ref<Button> _showAdButton;                          // the offer's show-ad button
    std::string _androidAdUnitId = "Rewarded_Android";  // the unit used
    std::string _iOSAdUnitId = "Rewarded_iOS";          // another platform's unit; not read
    std::string _adUnitId;                              // the unit in use, set at creation
    bool firstStart = true;  // the button has not been given its click handler yet

    // Kept for the state dump: requests made and rewards granted by this unit.
    int loads = 0;
    int shows = 0;
    int rewards = 0;
    // Why the offer's button stays off since the last load; set by the answers, read by
    // the offer's look only.
    AdMiss miss = AdMiss::None;

    void Awake() override;  // creation
    void OnDestroy() override;

    void LoadAd();
    void ShowAd();
    // A load was asked for and has not been answered yet: the button reads as waiting.
    bool loading() const { return loadsPending_ > 0; }

    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, AdErrorKind error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& adUnitId, AdErrorKind error,
                       const std::string& message) override;
    void OnShowStart(const std::string& adUnitId) override;
    void OnShowClick(const std::string& adUnitId) override;
    void OnShowComplete(const std::string& adUnitId, AdShowCompletion state) override;

  private:
    void SetButton(bool interactable);
    std::vector<int> handlerIds_;  // click handlers this unit added to the button
    int loadsPending_ = 0;
};

}  // namespace hb
