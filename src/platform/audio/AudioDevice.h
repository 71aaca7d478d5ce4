// The engine's sound output: one-shot effects and looping music mixed by OpenAL Soft.
//
// The game asks for sounds during a frame; `EndFrame` starts them. Every request is counted
// (tests and scripted runs check what was played even with no sound card), and identical
// one-shots asked for within one frame become a single voice: the group search asks for the
// same selection blip once per piece it visits, and twenty blips stacked in phase would clip.
//
// Without a usable output (no sound card, or only OpenAL's null or file-writer outputs) the
// device plays silently and says so once, in one line. It never throws.
//
// All methods except `TakeNotice` belong to the game thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/AudioClip.h"

namespace hb {

struct AudioDeviceOptions {
    // OpenAL Soft's wave writer renders to a file that nobody hears, so in play it counts as
    // "no output". Tests that want real voices and a mix they can measure turn this on.
    bool allowFileOutput = false;
    // OpenAL's limiter catches dense pile-ups of voices. Tests that measure our own gain
    // staging turn it off so the raw mix shows.
    bool outputLimiter = true;
    // Voices the mixer may play at once; when all are busy a new one-shot takes over the
    // oldest one-shot (music loops are never taken over).
    int maxVoices = 24;
};

class AudioDevice {
  public:
    // Opens the default output right away (this can take tens of milliseconds). Without a
    // usable output it returns a silent device and writes one line about it to `*notice`.
    static std::unique_ptr<AudioDevice> Open(std::string* notice,
                                             const AudioDeviceOptions& options = {});
    // Returns at once; the output opens on a background thread. Until `EndFrame` sees it ready
    // the device is silent and drops one-shots; loops requested meanwhile start once it is.
    static std::unique_ptr<AudioDevice> OpenAsync(const AudioDeviceOptions& options = {});
    // Plays nothing, counts everything: headless runs and tests.
    static std::unique_ptr<AudioDevice> Silent();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The one-line notice about falling back to silence, once it is known; empty before that,
    // after it has been taken, or when sound works. Safe from any thread.
    std::string TakeNotice();
    // Whether sounds reach an OpenAL output.
    bool IsLive() const;
    // Whether a background open is still under way (it is picked up in `EndFrame`).
    bool IsOpening() const;

    // Mixer group parameters in decibels ("Music", "Effects", "Effects2", ...). A group's
    // gain is 10^(db/20); a group never set plays at 0 dB. Changes reach playing voices too.
    void SetParameter(const std::string& name, float db);
    bool GetParameter(const std::string& name, float* db) const;  // false if never set
    float GroupGain(const std::string& group) const;
    static float DbToGain(float db);

    // Asks for `clip` on audio player `playerId` (any id the caller picks); it starts at the
    // next `EndFrame`. Plays overlap earlier ones; the same clip on the same player asked for
    // again in the same frame joins the first request (at the louder of the two volumes).
    void PlayOneShot(int playerId, const AudioClipPtr& clip, const std::string& group,
                     float volume = 1.0f);
    // Starts a looping clip now (or once the output is ready) and returns its handle (> 0).
    int PlayLoop(const AudioClipPtr& clip, const std::string& group, float volume = 1.0f);
    void Stop(int handle);
    bool IsLoopPlaying(int handle) const;

    // Once per frame: starts this frame's one-shots, frees voices that have finished.
    void EndFrame();

    // Requests per clip name since the last reset, merged or not, heard or not. PlayCount
    // knows every clip; PlayCounts lists the sounds the rules play, not the look's cues.
    int PlayCount(const std::string& clipName) const;
    const std::map<std::string, int>& PlayCounts() const;
    void ResetCounts();

    // Voices OpenAL is playing right now (0 when silent).
    int ActiveVoices() const;

    struct Impl;

  private:
    explicit AudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace hb
