// Turns a pointer press into a tap on the hex piece under it: a ray from the game camera,
// the nearest hit, and that piece's DownMouse. One tap per frame at most.
#pragma once

#include "platform/Services.h"

namespace hb {

class SelectionManager : public Component {
public:
    Ref<Camera> cam;  // the camera taps are cast through

    void Update() override;  // frame step
    void OneClick();
};

}  // namespace hb
