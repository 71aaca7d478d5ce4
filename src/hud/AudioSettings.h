// Music and sound-effect levels on the game's mixer, and the audio set-up that applies the
// stored on/off state at the start of a scene. The HUD of the game scene and the splash
// controller of the scenes before it share this code, each with its own mixer.
#pragma once

#include "platform/Components.h"

namespace hb::audio {

inline constexpr float kOnLevel = 1.0f;
inline constexpr float kOffLevel = 0.01f;

// Linear level (0, 1] to the mixer's decibels: 20 × ln(level), in single precision. The
// natural log is deliberate: "off" sits at about -92 dB, well below hearing.
float LevelToDecibels(float level);

// "Music".
void UpdateMusicValueOnChange(AudioMixer& mixer, float level);
// "Effects" and "Effects2", always together and in that order.
void UpdateEffectsValueOnChange(AudioMixer& mixer, float level);

// The handlers of the settings switches. They touch the mixer only: the switches keep
// their own state in the preference store.
void SoundOn(AudioMixer& mixer);
void SoundOff(AudioMixer& mixer);
void EffectsOn(AudioMixer& mixer);
void EffectsOff(AudioMixer& mixer);

// The audio set-up: on the very first run both channels go to full level and both switch
// keys are written "true"; afterwards each channel follows its key, and a key holding
// anything but "true" or "false" leaves that channel as the mixer has it.
void CheckSoundPref(AudioMixer& mixer);

}  // namespace hb::audio
