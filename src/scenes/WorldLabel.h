// An interface label that follows a world object on screen (the names on the menu wheel
// stay upright and crisp while the wheel turns under them).
#pragma once

#include "platform/Components.h"

namespace hb::scenes {

class WorldLabel : public Component {
  public:
    WorldLabel() { wantsLateUpdate_ = true; }
    Ref<GameObject> follow;
    Ref<Camera> cam;
    Vector3 offset;  // world units from the followed object
    // Placed after the wheel has turned and the camera has moved (phase 7).
    void LateUpdate(float) override { Place(); }
    void Start() override { Place(); }
    void Place();
};

}  // namespace hb::scenes
