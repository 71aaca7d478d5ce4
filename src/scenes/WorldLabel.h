// An interface label that follows a world object on screen (the names on the menu wheel
// stay upright and crisp while the wheel turns under them), and the component that keeps
// a world object level while its parents turn.
#pragma once

#include "platform/Components.h"

namespace hb::scenes {

class WorldLabel : public Component {
  public:
    WorldLabel() { wantsLateUpdate_ = true; }
    Ref<GameObject> follow;
    Ref<Camera> cam;
    Vector3 offset;  // world units from the followed object
    // When set, the label's box is this many world units across and high, whatever the
    // screen's size and shape, so the text is fitted to the world shape it sits in.
    Vector2 worldSize{};
    // Placed after the wheel has turned and the camera has moved (phase 7).
    void LateUpdate(float) override { Place(); }
    void Start() override { Place(); }
    void Place();
};

// Keeps its object's world rotation at zero: the upright groups on the wheel's faces turn
// about their own centre against the wheel. Runs in phase 7, before the frame is drawn.
class Upright : public Component {
  public:
    Upright() { wantsLateUpdate_ = true; }
    void LateUpdate(float) override { Level(); }
    void Start() override { Level(); }
    void Level();
};

}  // namespace hb::scenes
