// A sound the game can play: mono float samples, synthesized at start-up or loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hb {

struct AudioClip {
    std::string name;            // what play counts and logs call it
    int sampleRate = 44100;      // samples per second
    std::vector<float> samples;  // mono, -1..1

    // Seconds of sound.
    float Length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
};

// Clips are shared between the code that plays them and the output, which keeps one uploaded
// buffer per clip for as long as it may still use it.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace hb
