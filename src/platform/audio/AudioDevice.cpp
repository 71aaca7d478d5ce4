#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif
// The browser's OpenAL (on Web Audio) has no alext.h and answers no to these extensions.
#ifndef ALC_OUTPUT_LIMITER_SOFT
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#endif
#ifndef AL_SOURCE_SPATIALIZE_SOFT
#define AL_SOURCE_SPATIALIZE_SOFT 0x1214
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/QuietLibraries.h"

namespace hb {
namespace {

// Every clip peaks near -3 dBFS, so two voices whose peaks meet would still reach +3 dBFS.
// Taking 3 dB off the whole mix keeps that common case (a blip landing on a pop) clean; the
// output limiter handles the rare denser pile-up.
constexpr float kMasterHeadroomDb = -3.0f;

// What opening the output produced; the background open hands this to the game thread.
struct Output {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string notice;
};

std::string AlcString(ALCdevice* device, ALCenum what) {
    const ALCchar* text = alcGetString(device, what);
    return text ? std::string(text) : std::string();
}

void CloseOutput(Output& out) {
    if (out.context) {
        if (alcGetCurrentContext() == out.context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(out.context);
    }
    if (out.device) alcCloseDevice(out.device);
    out.context = nullptr;
    out.device = nullptr;
}

Output OpenOutput(const AudioDeviceOptions& options) {
    Output out;
    out.device = alcOpenDevice(nullptr);
    if (!out.device) {
        out.notice = "audio: no output device (OpenAL could not open one); playing silently";
        return out;
    }

    // OpenAL Soft falls back on outputs nobody hears; those mean silence here. Depending on
    // how the device was opened, its name shows in one specifier or the other.
    std::string plainName = AlcString(out.device, ALC_DEVICE_SPECIFIER);
    std::string fullName;
    if (alcIsExtensionPresent(out.device, "ALC_ENUMERATE_ALL_EXT"))
        fullName = AlcString(out.device, ALC_ALL_DEVICES_SPECIFIER);
    auto named = [&](const char* name) { return plainName == name || fullName == name; };
    const std::string shownName = fullName.empty() ? plainName : fullName;
    if (named("No Output")) {
        CloseOutput(out);
        out.notice = "audio: no output device (only OpenAL's null output opened); playing silently";
        return out;
    }
    if (named("Wave File Writer") && !options.allowFileOutput) {
        CloseOutput(out);
        out.notice =
            "audio: no output device (only OpenAL's wave-file writer opened); playing silently";
        return out;
    }

    ALCint attributes[3] = {0, 0, 0};
    if (alcIsExtensionPresent(out.device, "ALC_SOFT_output_limiter")) {
        attributes[0] = ALC_OUTPUT_LIMITER_SOFT;
        attributes[1] = options.outputLimiter ? ALC_TRUE : ALC_FALSE;
    }
    out.context = alcCreateContext(out.device, attributes);
    if (!out.context) {
        CloseOutput(out);
        out.notice =
            "audio: no output device (could not set up '" + shownName + "'); playing silently";
    }
    return out;
}

struct Voice {
    ALuint source = 0;
    bool busy = false;
    int loopHandle = 0;  // 0: a one-shot, which a newer one-shot may take over
    std::string group;
    float volume = 1.0f;
    std::uint64_t serial = 0;  // start order, to find the oldest
};

struct Request {
    int playerId = 0;
    AudioClipPtr clip;
    std::string group;
    float volume = 1.0f;
};

struct Loop {
    AudioClipPtr clip;
    std::string group;
    float volume = 1.0f;
    int voice = -1;  // -1: waiting for the output or for a free voice
};

struct UploadedClip {
    AudioClipPtr clip;  // held so the address we key on cannot be reused by another clip
    ALuint buffer = 0;
};

}  // namespace

struct AudioDevice::Impl {
    AudioDeviceOptions options;

    // Background open. The opener writes `opened` and then raises `openDone`; the game thread
    // reads `opened` only after seeing the flag.
    std::thread opener;
    std::atomic<bool> openDone{false};
    Output opened;
    bool awaitingOpen = false;

    mutable std::mutex noticeMutex;
    std::string notice;

    // The live output, owned by the game thread once picked up.
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<Voice> voices;
    std::unordered_map<const AudioClip*, UploadedClip> buffers;

    std::vector<Request> pending;
    std::map<int, Loop> loops;
    int nextHandle = 1;
    std::uint64_t nextSerial = 1;
    std::map<std::string, float> parameters;
    std::map<std::string, int> counts;
    std::map<std::string, int> cueCounts;  // clips marked as cues of the look

    ~Impl() {
        if (opener.joinable()) opener.join();
        if (awaitingOpen) CloseOutput(opened);
        Shutdown();
    }

    void SetNotice(std::string text) {
        std::lock_guard<std::mutex> lock(noticeMutex);
        notice = std::move(text);
    }

    // Several devices may be alive at once (tests, a device reopened after a settings
    // change); OpenAL's current context is process-wide, so each entry point claims it.
    void MakeCurrent() const {
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    void Adopt(Output out) {
        if (!out.context) return;
        device = out.device;
        context = out.context;
        MakeCurrent();
        alListenerf(AL_GAIN, DbToGain(kMasterHeadroomDb));
        const bool canUnspatialize = alIsExtensionPresent("AL_SOFT_source_spatialize");
        alGetError();
        for (int i = 0; i < std::max(1, options.maxVoices); ++i) {
            ALuint source = 0;
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) break;
            // Effects are not placed in space: each plays straight at the listener.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            if (canUnspatialize) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
            Voice voice;
            voice.source = source;
            voices.push_back(voice);
        }
        if (voices.empty()) {
            Shutdown();
            SetNotice("audio: no output voices available; playing silently");
            return;
        }
        RetryLoops();
    }

    void PickUpBackgroundOpen() {
        if (!awaitingOpen || !openDone.load(std::memory_order_acquire)) return;
        if (opener.joinable()) opener.join();
        awaitingOpen = false;
        Adopt(std::exchange(opened, Output{}));
    }

    void Shutdown() {
        if (context) {
            MakeCurrent();
            for (Voice& voice : voices) {
                alSourceStop(voice.source);
                alSourcei(voice.source, AL_BUFFER, 0);
                alDeleteSources(1, &voice.source);
            }
            for (auto& [key, uploaded] : buffers)
                alDeleteBuffers(1, &uploaded.buffer);
        }
        voices.clear();
        buffers.clear();
        for (auto& [handle, loop] : loops)
            loop.voice = -1;
        Output out{device, context, {}};
        CloseOutput(out);
        device = nullptr;
        context = nullptr;
    }

    // The clip's 16-bit buffer, uploaded on first use. 0 when it cannot be played.
    ALuint BufferFor(const AudioClipPtr& clip) {
        auto found = buffers.find(clip.get());
        if (found != buffers.end()) return found->second.buffer;
        if (clip->samples.empty() || clip->sampleRate <= 0) return 0;
        static_assert(sizeof(ALshort) == sizeof(clip->samples[0]), "clips hold 16-bit samples");
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(buffer, AL_FORMAT_MONO16, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(ALshort)),
                     clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers[clip.get()] = UploadedClip{clip, buffer};
        return buffer;
    }

    float VoiceGain(const std::string& group, float volume) const {
        float gain = volume * GroupGainOf(group);
        if (!(gain > 0.0f)) return 0.0f;  // also NaN
        return std::min(gain, 1.0f);
    }

    float GroupGainOf(const std::string& group) const {
        auto found = parameters.find(group);
        return found == parameters.end() ? 1.0f : DbToGain(found->second);
    }

    ALint SourceState(ALuint source) const {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    void ReclaimFinished() {
        for (Voice& voice : voices) {
            if (!voice.busy || voice.loopHandle != 0) continue;
            ALint state = SourceState(voice.source);
            if (state != AL_PLAYING && state != AL_PAUSED) voice.busy = false;
        }
    }

    // A free voice, or else the oldest one-shot; -1 when every voice holds a loop.
    int ClaimVoice() {
        int oldest = -1;
        for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
            const Voice& voice = voices[i];
            if (!voice.busy) return i;
            if (voice.loopHandle == 0 && (oldest < 0 || voice.serial < voices[oldest].serial))
                oldest = i;
        }
        return oldest;
    }

    void Bind(int index, ALuint buffer, bool looping, const std::string& group, float volume,
              int loopHandle) {
        Voice& voice = voices[index];
        if (voice.busy) alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(voice.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        alSourcef(voice.source, AL_GAIN, VoiceGain(group, volume));
        voice.busy = true;
        voice.loopHandle = loopHandle;
        voice.group = group;
        voice.volume = volume;
        voice.serial = nextSerial++;
    }

    void StartLoop(int handle, Loop& loop) {
        ALuint buffer = BufferFor(loop.clip);
        if (!buffer) return;
        int index = ClaimVoice();
        if (index < 0) return;
        Bind(index, buffer, true, loop.group, loop.volume, handle);
        loop.voice = index;
        alSourcePlay(voices[index].source);
    }

    void RetryLoops() {
        if (!context) return;
        for (auto& [handle, loop] : loops)
            if (loop.voice < 0) StartLoop(handle, loop);
    }

    void StartPending() {
        // All of a frame's one-shots start in one call, so they begin in the same mixer pass.
        std::vector<ALuint> starting;
        for (const Request& request : pending) {
            ALuint buffer = BufferFor(request.clip);
            if (!buffer) continue;
            int index = ClaimVoice();
            if (index < 0) continue;
            Bind(index, buffer, false, request.group, request.volume, 0);
            ALuint source = voices[index].source;
            if (std::find(starting.begin(), starting.end(), source) == starting.end())
                starting.push_back(source);
        }
        if (starting.empty()) return;
#ifdef __EMSCRIPTEN__
        // The browser's OpenAL throws in alSourcePlayv (it passes ids where it means
        // sources); one at a time starts them within the same audio callback all the same.
        for (ALuint source : starting)
            alSourcePlay(source);
#else
        alSourcePlayv(static_cast<ALsizei>(starting.size()), starting.data());
#endif
    }
};

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::Silent() {
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::make_unique<Impl>()));
}

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string* notice,
                                               const AudioDeviceOptions& options) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    QuietAudioLibraries();
    Output out = OpenOutput(options);
    std::string text = std::move(out.notice);
    impl->Adopt(std::move(out));
    {
        // Adopt may have found a reason of its own to stay silent.
        std::lock_guard<std::mutex> lock(impl->noticeMutex);
        if (text.empty()) text = std::exchange(impl->notice, std::string());
        if (!notice) impl->notice = text;
    }
    if (notice) *notice = std::move(text);
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

std::unique_ptr<AudioDevice> AudioDevice::OpenAsync(const AudioDeviceOptions& options) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->awaitingOpen = true;
    QuietAudioLibraries();  // here, before the opener thread exists
    Impl* raw = impl.get();
    try {
        impl->opener = std::thread([raw] {
            Output out = OpenOutput(raw->options);
            raw->SetNotice(out.notice);
            raw->opened = std::move(out);
            raw->openDone.store(true, std::memory_order_release);
        });
    } catch (...) {
        // No thread to spare: open here instead, it only costs the wait.
        Output out = OpenOutput(raw->options);
        raw->SetNotice(out.notice);
        raw->opened = std::move(out);
        raw->openDone.store(true, std::memory_order_release);
    }
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

std::string AudioDevice::TakeNotice() {
    std::lock_guard<std::mutex> lock(impl_->noticeMutex);
    return std::exchange(impl_->notice, std::string());
}

bool AudioDevice::IsLive() const {
    return impl_->context != nullptr;
}
bool AudioDevice::IsOpening() const {
    return impl_->awaitingOpen;
}

float AudioDevice::DbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

void AudioDevice::SetParameter(const std::string& name, float db) {
    if (std::isnan(db) || (std::isinf(db) && db > 0)) return;  // -inf is a fine "off"
    impl_->parameters[name] = db;
    if (!impl_->context) return;
    impl_->MakeCurrent();
    for (const Voice& voice : impl_->voices)
        if (voice.busy && voice.group == name)
            alSourcef(voice.source, AL_GAIN, impl_->VoiceGain(voice.group, voice.volume));
}

bool AudioDevice::GetParameter(const std::string& name, float* db) const {
    auto found = impl_->parameters.find(name);
    if (found == impl_->parameters.end()) return false;
    if (db) *db = found->second;
    return true;
}

float AudioDevice::GroupGain(const std::string& group) const {
    return impl_->GroupGainOf(group);
}

void AudioDevice::PlayOneShot(int playerId, const AudioClipPtr& clip, const std::string& group,
                              float volume) {
    if (!clip) return;
    ++(clip->cue ? impl_->cueCounts : impl_->counts)[clip->name];
    for (Request& request : impl_->pending) {
        if (request.playerId == playerId && request.clip == clip) {
            request.volume = std::max(request.volume, volume);
            return;
        }
    }
    impl_->pending.push_back(Request{playerId, clip, group, volume});
}

int AudioDevice::PlayLoop(const AudioClipPtr& clip, const std::string& group, float volume) {
    if (!clip) return 0;
    ++impl_->counts[clip->name];
    int handle = impl_->nextHandle++;
    Loop& loop = impl_->loops[handle];
    loop.clip = clip;
    loop.group = group;
    loop.volume = volume;
    if (impl_->context) {
        impl_->MakeCurrent();
        impl_->StartLoop(handle, loop);
    }
    return handle;
}

void AudioDevice::Stop(int handle) {
    auto found = impl_->loops.find(handle);
    if (found == impl_->loops.end()) return;
    if (impl_->context && found->second.voice >= 0) {
        impl_->MakeCurrent();
        Voice& voice = impl_->voices[found->second.voice];
        alSourceStop(voice.source);
        voice.busy = false;
        voice.loopHandle = 0;
    }
    impl_->loops.erase(found);
}

bool AudioDevice::IsLoopPlaying(int handle) const {
    auto found = impl_->loops.find(handle);
    if (found == impl_->loops.end() || !impl_->context || found->second.voice < 0) return false;
    impl_->MakeCurrent();
    return impl_->SourceState(impl_->voices[found->second.voice].source) == AL_PLAYING;
}

void AudioDevice::EndFrame() {
    impl_->PickUpBackgroundOpen();
    if (impl_->context) {
        impl_->MakeCurrent();
        impl_->ReclaimFinished();
        impl_->RetryLoops();
        impl_->StartPending();
    }
    impl_->pending.clear();
}

int AudioDevice::PlayCount(const std::string& clipName) const {
    auto found = impl_->counts.find(clipName);
    if (found != impl_->counts.end()) return found->second;
    found = impl_->cueCounts.find(clipName);
    return found == impl_->cueCounts.end() ? 0 : found->second;
}

const std::map<std::string, int>& AudioDevice::PlayCounts() const {
    return impl_->counts;
}

void AudioDevice::ResetCounts() {
    impl_->counts.clear();
    impl_->cueCounts.clear();
}

int AudioDevice::ActiveVoices() const {
    if (!impl_->context) return 0;
    impl_->MakeCurrent();
    int playing = 0;
    for (const Voice& voice : impl_->voices)
        if (voice.busy && impl_->SourceState(voice.source) == AL_PLAYING) ++playing;
    return playing;
}

}  // namespace hb
