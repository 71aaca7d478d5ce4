/*
 * Keeps one rewarded ad unit and the offer's button in step with the ad service. LoadAd asks for
 * an ad, the answer enables the button through OnAdLoaded, a press runs ShowAd, and an ad watched
 * to the end reaches GameManager::AdReward. Awake has to come before the first load, since it sets
 * the id that requests carry and answers are compared with.
 */
#include "ads/AdManager.h"

#include "game/GameManager.h"

namespace hb {

Ref<AdManager> AdManager::instance;

void AdManager::Awake() {
    _adUnitId = _androidAdUnitId;
    SetButton(false);
    instance = this;
}

void AdManager::OnDestroy() {
    // The button may outlive this unit only for the rest of the frame; leave it without
    // handlers that point here.
    if (Button* b = _showAdButton.get()) {
        for (int id : handlerIds_)
            b->RemoveListener(id);
    }
    handlerIds_.clear();
}

void AdManager::SetButton(bool interactable) {
    if (Button* b = _showAdButton.get()) b->SetInteractable(interactable);
}

void AdManager::LoadAd() {
    ++loads;
    // A count, not a flag: with two loads unanswered, one answer leaves 1 and loading() still
    // reports waiting.
    ++loadsPending_;
    miss = AdMiss::None;
    Advertisement::Load(_adUnitId, Ref<AdManager>(this));
}

void AdManager::ShowAd() {
    // Off before the show starts, so a second press cannot ask for another; only a later
    // successful load turns it on again.
    SetButton(false);
    ++shows;
    Advertisement::Show(_adUnitId, Ref<AdManager>(this));
}

void AdManager::OnAdLoaded(const std::string& adUnitId) {
    if (adUnitId != _adUnitId) return;
    if (loadsPending_ > 0) --loadsPending_;
    if (firstStart) {
        // Once per unit: a second load must not make one press start two shows.
        if (Button* b = _showAdButton.get()) {
            handlerIds_.push_back(b->AddListener([self = Ref<AdManager>(this)] {
                if (self) self->ShowAd();
            }));
        }
        firstStart = false;
    }
    SetButton(true);
}

void AdManager::OnAdFailedToLoad(const std::string& adUnitId, AdErrorKind error,
                                 const std::string& message) {
    if (adUnitId == _adUnitId && loadsPending_ > 0) --loadsPending_;
    if (adUnitId == _adUnitId) miss = AdMiss::Unavailable;
    Debug::Log("Error loading Ad Unit " + adUnitId + ": " + AdErrorName(error) + " - " + message);
}

void AdManager::OnShowFailure(const std::string& adUnitId, AdErrorKind error,
                              const std::string& message) {
    // The button stays disabled: ShowAd turned it off.
    if (adUnitId == _adUnitId) miss = AdMiss::Unavailable;
    Debug::Log("Error showing Ad Unit " + adUnitId + ": " + AdErrorName(error) + " - " + message);
}

void AdManager::OnShowStart(const std::string&) {}
void AdManager::OnShowClick(const std::string&) {}

void AdManager::OnShowComplete(const std::string& adUnitId, AdShowCompletion state) {
    // An answer for another unit must neither grant a reward nor change the miss reason.
    if (adUnitId != _adUnitId) return;
    if (state != AdShowCompletion::Completed) {
        miss = AdMiss::NotWatched;
        return;
    }
    GameManager* game = GameManager::instance.get();
    // With no game to receive it, the reward is neither granted nor counted.
    if (!game) return;
    ++rewards;
    game->AdReward();
}

}  // namespace hb
