// The rewarded-advertising service: start it once with the game's id, load an ad unit,
// show it, and hear back through listeners.
//
// Every answer reaches its listener on the main thread at the start of a frame (step 1 of
// the frame order), never inside the call that asked for it, and never once the
// listener's object is gone: listeners are held by handle, so a scene reload between a
// request and its answer simply drops the answer. A service binding (the test service
// here, the browser's ad API elsewhere) queues what it hears and hands it over in Poll.
#pragma once

#include <string>

#include "platform/Object.h"

namespace hb {

// Why a request failed. Names are what the log lines print.
enum class AdErrorKind {
    Unknown,
    NotInitialized,
    InitializationFailed,
    InvalidArgument,
    NotSupported,
    NetworkError,
    Timeout,
    NoFill,
    NotReady,
    AlreadyShowing,
    VideoPlayerError,
    Internal,
};
const char* AdErrorName(AdErrorKind kind);

// How a show ended: watched to the end, skipped, or the service cannot tell.
enum class AdShowCompletion { Skipped, Completed, Unknown };

class AdInitializationListener {
  public:
    virtual ~AdInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdErrorKind error, const std::string& message) = 0;
};

class AdLoadListener {
  public:
    virtual ~AdLoadListener() = default;
    virtual void OnAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnAdFailedToLoad(const std::string& adUnitId, AdErrorKind error,
                                  const std::string& message) = 0;
};

class AdShowListener {
  public:
    virtual ~AdShowListener() = default;
    virtual void OnShowFailure(const std::string& adUnitId, AdErrorKind error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& adUnitId) = 0;
    virtual void OnShowClick(const std::string& adUnitId) = 0;
    virtual void OnShowComplete(const std::string& adUnitId, AdShowCompletion state) = 0;
};

// A listener is a component that implements one of the interfaces above; Ref<Derived>
// converts to these handles and reads empty once the component's object is gone.
using AdInitializationListenerRef = Ref<AdInitializationListener>;
using AdLoadListenerRef = Ref<AdLoadListener>;
using AdShowListenerRef = Ref<AdShowListener>;

class AdService {
  public:
    virtual ~AdService() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool IsSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode,
                            AdInitializationListenerRef listener) = 0;
    virtual void Load(const std::string& adUnitId, AdLoadListenerRef listener) = 0;
    virtual void Show(const std::string& adUnitId, AdShowListenerRef listener) = 0;
    // Step 1 of a frame: hand over every answer that is due at game time `now`.
    virtual void Poll(double now) = 0;
};

}  // namespace hb
