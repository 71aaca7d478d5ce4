#include "ads/AdInitialize.h"

namespace hb {

void AdInitialize::Awake() {
    InitializeAds();
}

void AdInitialize::InitializeAds() {
    _gameId = _androidGameId;
    // Every game scene carries one of these; only the first ever starts the service.
    if (!Advertisement::isInitialized() && Advertisement::isSupported()) {
        Advertisement::Initialize(_gameId, _testMode, Ref<AdInitialize>(this));
    }
}

void AdInitialize::OnInitializationComplete() {
    Debug::Log("Rewarded ads: initialization complete.");
}

void AdInitialize::OnInitializationFailed(AdErrorKind error, const std::string& message) {
    // Not retried while this component lives; the offer's button simply stays disabled.
    Debug::LogError(std::string("Rewarded ads: initialization failed: ") + AdErrorName(error) +
                    " - " + message);
}

}  // namespace hb
