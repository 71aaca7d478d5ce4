// The wheel's tap targets: each face of the main hexagon carries a WheelFace with the
// angle that brings it to the top; WheelTap casts the tap's ray from the menu camera and
// hands the first tap on a face to the MenuSelectionManager.
#pragma once

#include "platform/Services.h"

namespace hb {

class MenuSelectionManager;

class WheelFace : public Component {
  public:
    WheelFace() { wantsFrameCalls_ = false; }
    float angleToRotate = 0;  // (face number − 1) × 60
};

class WheelTap : public Component {
  public:
    Ref<Camera> cam;
    Ref<MenuSelectionManager> selection;
    void Update() override;
    // Stops the spinning wheel as a tap on `face` would; false once the wheel was tapped.
    bool TapFace(const WheelFace& face);
};

}  // namespace hb
