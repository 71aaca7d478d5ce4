/*
 * Turns an ad error kind into fixed text for log lines; the strings are literals, so the pointer
 * stays valid and must not be freed.
 */
#include "platform/Ads.h"

namespace hb {

const char* AdErrorName(AdErrorKind kind) {
    switch (kind) {
        case AdErrorKind::Unknown:
            return "Unknown";
        case AdErrorKind::NotInitialized:
            return "NotInitialized";
        case AdErrorKind::InitializationFailed:
            return "InitializationFailed";
        case AdErrorKind::InvalidArgument:
            return "InvalidArgument";
        case AdErrorKind::NotSupported:
            return "NotSupported";
        case AdErrorKind::NetworkError:
            return "NetworkError";
        case AdErrorKind::Timeout:
            return "Timeout";
        case AdErrorKind::NoFill:
            return "NoFill";
        case AdErrorKind::NotReady:
            return "NotReady";
        case AdErrorKind::AlreadyShowing:
            return "AlreadyShowing";
        case AdErrorKind::VideoPlayerError:
            return "VideoPlayerError";
        case AdErrorKind::Internal:
            return "Internal";
    }
    // Reached when `kind` holds a number outside the enumerators. The switch has no default, so
    // compilers can warn about a new kind left unnamed.
    return "Unknown";
}

}  // namespace hb
