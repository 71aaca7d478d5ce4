// The engine's view of the pointer and the touches of one frame.
#pragma once

#include <vector>

#include "platform/Backend.h"
#include "platform/Math.h"

namespace hb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    long fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
  public:
    // Derives this frame's presses and touch phases from the raw state. On a device
    // without a touch screen, a mouse press-drag-release is also reported as one touch.
    void Sample(const RawInput& raw);

    // The primary pointer (left mouse button, or the first finger) went down this frame.
    // An interface control that takes the press consumes it: the world does not see it.
    bool pointerDown() const { return pointerDown_ && !consumed_; }
    bool pointerDownRaw() const { return pointerDown_; }
    bool pointerUp() const { return pointerUp_; }
    bool pointerHeld() const { return pointerHeld_; }
    Vector2 pointerPosition() const { return pointerPos_; }
    const std::vector<Touch>& touches() const { return touches_; }
    void ConsumePointer() { consumed_ = true; }
    // The pointer moved (hovering or dragging) or went down since the last frame: the
    // player has a hand on the mouse or a finger on the screen.
    bool pointerMoved() const { return pointerMoved_; }
    // A key went down since the last frame, with (or without) Control held.
    bool keyDown(Key key, bool ctrl = false) const;
    const std::vector<KeyPress>& keys() const { return keys_; }

  private:
    bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false, consumed_ = false;
    bool pointerMoved_ = false;
    bool sampled_ = false;  // a first sample has nothing to compare with
    Vector2 pointerPos_;
    std::vector<Touch> touches_;
    std::vector<KeyPress> keys_;
    // Previous raw state.
    bool prevMouseHeld_ = false;
    Vector2 prevMouse_;
    std::vector<RawTouch> prevTouches_;
};

}  // namespace hb
