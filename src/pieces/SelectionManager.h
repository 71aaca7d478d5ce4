// Turns a pointer press into a tap on the hex piece under it: a ray from the game camera,
// the nearest hit, and that piece's DownMouse. One tap per frame at most. Without a press,
// the board cursor's Enter taps its piece in the same step.
#pragma once

#include "platform/Services.h"

namespace hb {

class BoardCursor;

class SelectionManager : public Component {
public:
    Ref<Camera> cam;  // the camera taps are cast through
    Ref<BoardCursor> cursor;  // optional: the keys' way to tap

    void Update() override;  // frame step
    void OneClick();
};

}  // namespace hb
