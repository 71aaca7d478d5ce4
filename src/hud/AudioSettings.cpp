#include "hud/AudioSettings.h"

#include <cmath>

#include "prefs/Prefs.h"

namespace hb::audio {

float LevelToDecibels(float level) {
    return 20.0f * std::log(level);
}

void UpdateMusicValueOnChange(AudioMixer& mixer, float level) {
    mixer.SetFloat("Music", LevelToDecibels(level));
}

void UpdateEffectsValueOnChange(AudioMixer& mixer, float level) {
    const float db = LevelToDecibels(level);
    mixer.SetFloat("Effects", db);
    mixer.SetFloat("Effects2", db);
}

void SoundOn(AudioMixer& mixer) {
    UpdateMusicValueOnChange(mixer, kOnLevel);
}
void SoundOff(AudioMixer& mixer) {
    UpdateMusicValueOnChange(mixer, kOffLevel);
}
void EffectsOn(AudioMixer& mixer) {
    UpdateEffectsValueOnChange(mixer, kOnLevel);
}
void EffectsOff(AudioMixer& mixer) {
    UpdateEffectsValueOnChange(mixer, kOffLevel);
}

void CheckSoundPref(AudioMixer& mixer) {
    // Only the music key marks a first run; the sounds key is written alongside it.
    if (!prefs::HasMusicSwitch()) {
        UpdateMusicValueOnChange(mixer, kOnLevel);
        UpdateEffectsValueOnChange(mixer, kOnLevel);
        prefs::SetMusicSwitch("true");
        prefs::SetSoundsSwitch("true");
    }
    // Every test reads its key afresh; values other than these two are left alone.
    if (prefs::MusicSwitch() == "true") UpdateMusicValueOnChange(mixer, kOnLevel);
    if (prefs::MusicSwitch() == "false") UpdateMusicValueOnChange(mixer, kOffLevel);
    if (prefs::SoundsSwitch() == "true") UpdateEffectsValueOnChange(mixer, kOnLevel);
    if (prefs::SoundsSwitch() == "false") UpdateEffectsValueOnChange(mixer, kOffLevel);
}

}  // namespace hb::audio
