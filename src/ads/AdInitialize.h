// Starts the rewarded-ad service with the game's id, unless it is already running.
#pragma once

#include <string>

#include "platform/Services.h"

namespace hb {

class AdInitialize : public Component, public AdInitializationListener {
  public:
    std::string _androidGameId;  // the game's id with the ad service; the one used
    std::string _iOSGameId;      // another platform's id; not read
    bool _testMode = true;       // the service delivers test ads
    std::string _gameId;         // the id actually passed, copied at start-up

    void Awake() override;  // creation
    void InitializeAds();

    void OnInitializationComplete() override;
    void OnInitializationFailed(AdErrorKind error, const std::string& message) override;
};

}  // namespace hb
