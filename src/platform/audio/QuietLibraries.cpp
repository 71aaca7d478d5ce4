#include "platform/audio/QuietLibraries.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstdlib>

namespace hb {

namespace {

// ALSA's error handler type; declared here so the game needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

[[maybe_unused]] void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAudioLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    if (std::getenv("HEXBLOOM_AUDIO_DEBUG")) return;
    // OpenAL Soft reads its log level once, at its first call. 0 logs nothing; a level the
    // user set on purpose is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#ifndef __EMSCRIPTEN__  // a page has no ALSA, and no dlopen without dynamic linking
    // OpenAL Soft loads ALSA itself, by this same name, and would get this same instance;
    // the handle is kept open on purpose so the handler stays in place. Without ALSA
    // there is nothing to quiet.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
        if (auto set =
                reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(IgnoreAlsaError);
    }
#endif
}

}  // namespace hb
