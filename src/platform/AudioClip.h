// A sound the game can play: mono 16-bit samples, synthesized at start-up or loaded.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hb {

struct AudioClip {
    // The sample value of full scale (1.0); -32768 is never stored, so the wave is symmetric.
    static constexpr float kFullScale = 32767.0f;

    std::string name;                   // what play counts and logs call it
    int sampleRate = 44100;             // samples per second
    std::vector<std::int16_t> samples;  // mono, ±kFullScale is ±1
    // A cue of the game's look (a stinger over a big moment) rather than a sound the rules
    // play: counted apart, so the play counts of the rules' sounds stay what they were.
    bool cue = false;

    // Seconds of sound.
    float Length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
    // Sample `i` as -1..1.
    float At(size_t i) const { return static_cast<float>(samples[i]) / kFullScale; }

    // One value of -1..1 as a stored sample: rounded to the nearest step, anything beyond
    // full scale held at it, NaN silent.
    static std::int16_t ToSample(float x) {
        if (!(x == x)) return 0;  // NaN
        const float scaled = std::clamp(x, -1.0f, 1.0f) * kFullScale;
        return static_cast<std::int16_t>(std::lround(scaled));
    }
    // Stores `wave` (-1..1) as the clip's samples, each through ToSample.
    void SetSamples(std::span<const float> wave) {
        samples.resize(wave.size());
        for (size_t i = 0; i < wave.size(); ++i)
            samples[i] = ToSample(wave[i]);
    }
};

// Clips are shared between the code that plays them and the output, which keeps one uploaded
// buffer per clip for as long as it may still use it.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace hb
