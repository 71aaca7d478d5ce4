// The music carrier: one object, created in the game scene, that survives scene loads so
// that a restart never interrupts the music. The menu ends it (LevelSelection).
#pragma once

#include "platform/Services.h"

namespace hb {

class camMusic : public Component {
  public:
    // The registered carrier; reads empty once its object has been destroyed.
    static Ref<camMusic> Instance;

    void Awake() override;
};

}  // namespace hb
