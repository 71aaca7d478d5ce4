// The level carousel behind the menu's hex wheel: one entry per face, the index of the
// face at the top, the choice of a game and the menu's sounds.
#pragma once

#include <vector>

#include "platform/Services.h"

namespace hb {

class LevelSelection : public Component {
  public:
    std::vector<Ref<GameObject>> levelList;  // the children of this object, in order
    int index = 0;                           // entry of the face at the top
    int savedLvl = 0;                        // the LevelSelected value last written
    int savedsublvl = 0;  // last sub-level chosen (1..3), shared by entries 0 and 2; 0: none
    static Ref<LevelSelection> instance;  // the loaded menu's carousel
    AudioClipPtr selectSFX;
    AudioClipPtr clickSFX;
    AudioClipPtr chimeSFX;
    AudioClipPtr swishSFX;
    AudioClipPtr swishSlowSFX;
    Ref<AudioSource> audioSource1;  // confirm, click and swooshes
    Ref<AudioSource> audioSource2;  // chime

    void Awake() override;
    void Start() override;
    void LevelSelect();
    void ToggleNext();
    void TogglePrev();
    void Rotating();
    void Stopped();
    void LevelChoice();
    void SwooshNoise();
    void SwooshNoiseSlow();
    void Exit();

    // The LevelSelected value of an entry with a sub-level.
    static int MapChoice(int index, int savedsublvl);
};

}  // namespace hb
