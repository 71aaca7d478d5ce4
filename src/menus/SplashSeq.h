// The splash controller of the scenes before the game: applies the stored audio settings
// when its scene starts, and once per launch hands over to the menu 3.9 s later.
#pragma once

#include "platform/Services.h"

namespace hb {

class SplashSeq : public Component {
  public:
    // 0 until the menu hand-over has run once in this process, then 1. Lives as long as
    // the process, so a later splash (or a return to the menu) never reloads the menu.
    static int sceneNumber;
    AudioMixer* mixer = nullptr;

    void Start() override;
    Routine ToMainMenu();

    // The audio set-up and the handlers of the settings switches.
    void UpdateMusicValueOnChange(float level);
    void UpdateEffectsValueOnChange(float level);
    void SoundOn();
    void SoundOff();
    void EffectsOn();
    void EffectsOff();
    void checkSoundPref();
};

}  // namespace hb
