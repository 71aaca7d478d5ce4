// A gamepad in the platform's standard mapping, turned into the keys the game knows: the
// left stick or the pad as the arrows, A as Enter, B as Escape, Start as Pause. Backends
// read the pad (GLFW's gamepad state on the desktop, the page's Gamepad API in a browser)
// and hand its state here; the game never sees a pad of its own.
#pragma once

#include <vector>

#include "platform/Backend.h"

namespace hb {

struct PadState {
    bool connected = false;
    bool a = false, b = false, start = false;
    bool up = false, down = false, left = false, right = false;  // the pad
    float stickX = 0, stickY = 0;  // the left stick, -1..1, +y up
};

class PadKeys {
  public:
    // A stick pushed further than this counts as that direction.
    static constexpr float kDeadZone = 0.5f;
    // A direction held repeats: first after this long, then at this interval.
    static constexpr double kRepeatDelay = 0.4, kRepeatInterval = 0.15;
    // While a pad is connected and nothing is held, a backend polls it this often at most.
    static constexpr double kIdlePollInterval = 0.25;

    // The keys the pad's state at time `now` (seconds) presses: a button or a direction
    // when it goes down, and a held direction again as it repeats.
    void Sample(const PadState& pad, double now, std::vector<KeyPress>* out);
    // Something is held: the backend should poll every frame until it is let go.
    bool Held() const { return held_ != kNone || buttons_ != 0; }

  private:
    static constexpr int kNone = -1;
    int held_ = kNone;  // the direction held (an index into the arrows), or kNone
    double nextRepeat_ = 0;
    unsigned buttons_ = 0;  // bit 0 A, 1 B, 2 Start, as last seen
};

}  // namespace hb
