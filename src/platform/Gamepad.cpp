/*
 * Compares each pad state with what the last sample left behind, so a button gives a key only as
 * it goes down, while a direction gives one on change and then repeats on a timer. Both share the
 * output list, buttons first.
 */
#include "platform/Gamepad.h"

namespace hb {

namespace {
// Indexed by the direction numbers 0 to 3 that Sample assigns, so the two orders must match.
constexpr Key kArrows[] = {Key::Left, Key::Right, Key::Up, Key::Down};
}  // namespace

void PadKeys::Sample(const PadState& pad, double now, std::vector<KeyPress>* out) {
    if (!pad.connected) {
        // Forgetting what was held makes a button still down on reconnection count as a new press.
        held_ = kNone;
        buttons_ = 0;
        return;
    }
    const unsigned buttons = (pad.a ? 1u : 0u) | (pad.b ? 2u : 0u) | (pad.start ? 4u : 0u);
    const unsigned pressed = buttons & ~buttons_;
    buttons_ = buttons;
    if (pressed & 1u) out->push_back({Key::Enter, false});
    if (pressed & 2u) out->push_back({Key::Escape, false});
    if (pressed & 4u) out->push_back({Key::Pause, false});

    // One direction at a time: the pad first, then the stick's stronger axis.
    int dir = kNone;
    if (pad.left) dir = 0;
    else if (pad.right) dir = 1;
    else if (pad.up) dir = 2;
    else if (pad.down) dir = 3;
    else {
        const float ax = pad.stickX < 0 ? -pad.stickX : pad.stickX;
        const float ay = pad.stickY < 0 ? -pad.stickY : pad.stickY;
        // A tie goes to the horizontal axis: a stick at (0.6, 0.6) gives Right.
        if (ax >= ay && ax > kDeadZone) dir = pad.stickX < 0 ? 0 : 1;
        else if (ay > ax && ay > kDeadZone) dir = pad.stickY > 0 ? 2 : 3;
    }
    if (dir == kNone) {
        held_ = kNone;
        return;
    }
    if (dir != held_) {
        held_ = dir;
        nextRepeat_ = now + kRepeatDelay;
        out->push_back({kArrows[dir], false});
    } else if (now + 1e-9 >= nextRepeat_) {
        // Counted from now rather than from the missed due time, so a late sample yields one
        // press, not a burst.
        nextRepeat_ = now + kRepeatInterval;
        out->push_back({kArrows[dir], false});
    }
}

}  // namespace hb
