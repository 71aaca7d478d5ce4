// The contract between the engine and a backend (headless, desktop window, browser).
//
// A backend owns the outside world: the window or canvas, the clock, the raw input
// devices, the GL context. Once per frame it samples raw input, calls the frame body
// (`FrameClient::Frame`) with the elapsed time and the viewport size, and, when the frame
// changed what is drawn, asks for a draw list and presents it. Game and engine code never
// see GLFW, GL or browser APIs; they see only `RawInput`, viewport sizes and `DrawList`.
#pragma once

#include <string>
#include <vector>

#include "platform/DrawList.h"

namespace hb {

struct RawTouch {
    long id = 0;
    float x = 0, y = 0;  // viewport pixels, origin bottom-left
};

// The keys the game knows (a desktop keyboard; a phone has none). A gamepad arrives as
// keys too: its stick and pad as the arrows, A as Enter, B as Escape, Start as Pause.
enum class Key {
    Left, Right, Up, Down, Enter, Escape, Space, Tab, F11, Pause,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};
struct KeyPress {
    Key key = Key::Enter;
    bool ctrl = false;  // a Control key was held
};
// A key's name in scripts ("Right", "Enter", "F11", "Q"); false when there is none.
bool KeyFromName(const std::string& name, Key* key);

// Raw input as it stands at the moment of sampling; the engine derives presses,
// releases and touch phases by comparing with the previous frame.
struct RawInput {
    bool mouseHeld = false;   // left mouse button (or the emulated primary pointer)
    float mouseX = 0, mouseY = 0;  // viewport pixels, origin bottom-left
    std::vector<RawTouch> touches;  // fingers currently on a touch screen
    bool toggleFullscreen = false;  // F11 pressed since the last frame (desktop only)
    std::vector<KeyPress> keys;     // keys pressed since the last frame, in order
};

class FrameClient {
public:
    virtual ~FrameClient() = default;
    // Runs one whole frame of the game. `dt` is the frame's duration in seconds, already
    // limited by the backend; the viewport is in framebuffer pixels.
    virtual void Frame(double dt, const RawInput& input, int viewportWidth, int viewportHeight) = 0;
    // Whether anything drawn changed since the last BuildDrawList.
    virtual bool NeedsRedraw() const = 0;
    virtual void BuildDrawList(DrawList& out) = 0;
    virtual bool QuitRequested() const = 0;
    // Seconds from the start of the last frame until the next one is due: 0 or less for
    // the next refresh, more when nothing moves and the backend may sleep that long
    // (input wakes it earlier), +infinity when nothing at all is due.
    virtual double SecondsUntilNextFrame() const { return 0; }
};

}  // namespace hb
