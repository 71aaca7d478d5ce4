/*
 * Turns the raw input of each frame into edges and touch phases by comparing it with the previous
 * raw state. Sample rebuilds the key and touch lists, then takes either the touch path or the
 * mouse path, and both end by storing the state the next call compares with. It must therefore run
 * once per frame, before the frame's queries.
 */
#include "platform/Input.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace hb {

namespace {
// In the order of the enum; Pause is the gamepad's Start and has no name of its own.
constexpr const char* kKeyNames[] = {"Left",   "Right", "Up",  "Down", "Enter",
                                     "Escape", "Space", "Tab", "F11"};
}  // namespace

// Tries the named keys first, then a single capital letter counted from Key::A, so "C" gives
// Key::A + 2. On failure `*key` is left as it was.
bool KeyFromName(const std::string& name, Key* key) {
    for (size_t i = 0; i < std::size(kKeyNames); ++i) {
        if (name == kKeyNames[i]) {
            *key = static_cast<Key>(i);
            return true;
        }
    }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        *key = static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
        return true;
    }
    return false;
}

// Control must match exactly: a key pressed with Control held is not found when `ctrl` is false.
bool InputState::keyDown(Key key, bool ctrl) const {
    return std::any_of(keys_.begin(), keys_.end(),
                       [&](const KeyPress& k) { return k.key == key && k.ctrl == ctrl; });
}

void InputState::Sample(const RawInput& raw) {
    // Consumption lasts for one frame.
    consumed_ = false;
    touches_.clear();
    keys_ = raw.keys;
    const Vector2 mouse{raw.mouseX, raw.mouseY};
    pointerMoved_ = sampled_ && (mouse.x != prevMouse_.x || mouse.y != prevMouse_.y);
    sampled_ = true;

    // The frame after the last finger lifts still comes this way, because its Ended touches have
    // to be reported; the mouse path takes over one frame later.
    if (!raw.touches.empty() || !prevTouches_.empty()) {
        // A real touch screen: phases by finger id against the previous frame.
        for (const RawTouch& t : raw.touches) {
            auto prev = std::find_if(prevTouches_.begin(), prevTouches_.end(),
                                     [&](const RawTouch& p) { return p.id == t.id; });
            Touch out;
            out.fingerId = t.id;
            out.position = {t.x, t.y};
            if (prev == prevTouches_.end()) {
                out.phase = TouchPhase::Began;
            } else {
                out.deltaPosition = {t.x - prev->x, t.y - prev->y};
                out.phase = (out.deltaPosition.x != 0 || out.deltaPosition.y != 0)
                                ? TouchPhase::Moved
                                : TouchPhase::Stationary;
            }
            touches_.push_back(out);
        }
        for (const RawTouch& p : prevTouches_) {
            const bool still = std::any_of(raw.touches.begin(), raw.touches.end(),
                                           [&](const RawTouch& t) { return t.id == p.id; });
            // A lifted finger has no raw entry any more, so it ends at its last known position
            // with no movement.
            if (!still) touches_.push_back({p.id, {p.x, p.y}, {}, TouchPhase::Ended});
        }
        const bool wasHeld = !prevTouches_.empty();
        pointerHeld_ = !raw.touches.empty();
        // The edges follow the whole set of fingers: a second finger landing is no new press, and
        // lifting one of two is no release.
        pointerDown_ = pointerHeld_ && !wasHeld;
        pointerUp_ = !pointerHeld_ && wasHeld;
        // With no finger left the pointer stays where it last was, so a release still has a
        // position.
        if (!raw.touches.empty()) pointerPos_ = {raw.touches[0].x, raw.touches[0].y};
        pointerMoved_ = pointerMoved_ || !raw.touches.empty();
        prevTouches_ = raw.touches;
        prevMouseHeld_ = false;
        prevMouse_ = mouse;
        return;
    }

    // Mouse: the left button is the primary pointer, and a press-drag-release is one touch.
    pointerDown_ = raw.mouseHeld && !prevMouseHeld_;
    pointerUp_ = !raw.mouseHeld && prevMouseHeld_;
    pointerHeld_ = raw.mouseHeld;
    pointerPos_ = mouse;
    pointerMoved_ = pointerMoved_ || pointerDown_;
    // The release frame is let in too, or the touch would never report Ended.
    if (raw.mouseHeld || prevMouseHeld_) {
        Touch t;
        t.fingerId = 0;
        t.position = mouse;
        // Movement made before the press is hovering, so the first frame of a drag has no delta.
        t.deltaPosition = prevMouseHeld_ ? mouse - prevMouse_ : Vector2{};
        if (pointerDown_) {
            t.phase = TouchPhase::Began;
        } else if (pointerUp_) {
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved
                                                                         : TouchPhase::Stationary;
        }
        touches_.push_back(t);
    }
    prevMouseHeld_ = raw.mouseHeld;
    prevMouse_ = mouse;
}

}  // namespace hb
