// The intro scene's controller: once its `trigger` object is hidden (the logo animation
// hides it at its end, a tap hides it early), the title scene takes over.
#pragma once

#include "platform/Services.h"

namespace hb {

class IntroScreen : public Component {
  public:
    Ref<GameObject> trigger;  // watched every frame

    void Update() override;
    void startNextScene();
};

}  // namespace hb
