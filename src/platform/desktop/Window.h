// The desktop window: a GLFW window with an OpenGL ES 2.0 context showing the game's
// portrait picture, letterboxed to 9:16 inside whatever shape the window has.
// See DesktopBackend.h for what the desktop backend does and does not do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/DrawDamage.h"
#include "platform/DrawList.h"
#include "platform/Gamepad.h"
#include "platform/desktop/ShmPresenter.h"
#include "platform/gles/Viewport.h"

struct GLFWwindow;

namespace hb {

class GlRenderer;

struct WindowOptions {
    int width = 540, height = 960;  // window size in screen units (the app parses --size)
    bool fullscreen = false;        // start on the monitor's current video mode
    bool vsync = true;
    std::string title = "Hexbloom";
    // The X11 class and instance name (WM_CLASS): the desktop entry names it as its
    // StartupWMClass, so a dock pairs the window with its launcher and icon. (This GLFW has
    // no such hint for a Wayland app id; under XWayland the X11 class is what counts.)
    std::string appId = "org.hexbloom.Hexbloom";
    // Off forces 16-bit index batching as on GL ES 2.0 without GL_OES_element_index_uint.
    bool allow32BitIndices = true;
    // Keep the picture across swaps where the driver can, and draw only what changed
    // (see DrawDamage.h). Off: every frame is drawn whole.
    bool drawOnlyChanges = true;
    // With drawOnlyChanges: the things at the bottom of the picture that stay as they are
    // are kept in a texture of their own, which a redrawn rectangle starts from.
    bool keepBackdrop = false;
    // Frames drawn in part are shown through memory shared with the X server when GL
    // draws on the CPU (see ShmPresenter); false swaps every frame.
    bool sharedMemory = true;
    // Told the name of each step of Open as it ends ("window system", "window", ...), for
    // --timings.
    std::function<void(const char*)> onPhase = nullptr;
};

// One size of the window's icon: 8-bit RGBA, straight alpha, top row first.
struct WindowIcon {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its GL context. On failure returns false and sets `error` to a
    // single line naming the cause and the --headless way out; nothing is printed.
    bool Open(const WindowOptions& options, std::string* error);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // Handles pending window-system events without waiting / waiting at most `seconds`.
    void PollEvents();
    void WaitEvents(double seconds);
    bool ShouldClose() const;
    bool Iconified() const;

    // The icon the window system shows for the window (title bar, task switcher); it picks
    // the size that suits it. Where the system takes no icons (Wayland), nothing happens.
    void SetIcon(const std::vector<WindowIcon>& sizes);

    // Puts a line of text on the system clipboard.
    void SetClipboard(const std::string& text);

    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    bool Fullscreen() const { return fullscreen_; }

    // The monitor's refresh rate in Hz, or 60 when the window system does not say.
    double RefreshRate() const;
    int FramebufferWidth() const;
    int FramebufferHeight() const;
    // This frame's 9:16 picture inside the framebuffer.
    ViewportRect Viewport() const;

    // Mouse state in viewport pixels (origin bottom-left). A click that began and ended
    // between two samples still reads as held once, so quick taps are never lost.
    // toggleFullscreen reports F11 since the last sample; keys, the game keys pressed.
    RawInput SampleInput();
    // True when the picture must be redrawn whatever the game says: resized, exposed,
    // fullscreen switched. Clears the flag.
    bool TakeDamage();
    // True when a key, a mouse button, a drag or damage arrived since the last call (the
    // loop cuts a long sleep short for them). Clears the flag.
    bool TakeInputPending();

    // Draws the list into the viewport and shows it.
    void Present(const DrawList& list);
    // Sets up what frames drawn in part need (the shared image), which the first frame,
    // drawn whole, does not: the loop calls it once that frame is up, between frames.
    // Present does it itself when it was not called.
    void PrepareForPartialFrames();
    // Writes the last presented frame as a PNG (top row first): the viewport only, or the
    // whole framebuffer including the bars. The list given to Present must still be alive
    // (its atlas is read again).
    bool SaveScreenshot(const std::string& pngPath, bool wholeWindow = false);

    // For tests: whether the renderer draws with 32-bit indices, and its last batch count.
    bool Uses32BitIndices() const;
    int LastBatchCount() const;
    // Whether frames keep the last picture and draw only what changed, and how many
    // viewport pixels the last Present drew.
    bool DrawsOnlyChanges() const { return preserved_; }
    // How many of the last frame's first things its backdrop showed (0: none).
    uint32_t BackdropSpans() const { return kept_.BackdropPlan().spans; }
    // Whether frames drawn in part reach the window through shared memory, not a swap.
    bool ShowsThroughSharedMemory() const { return shm_.IsOpen(); }
    // For tests: writes what the window system shows in the window (read back from the
    // X server) as a PNG. False where it cannot be read.
    bool SaveShownPicture(const std::string& pngPath);
    long LastDrawnArea() const;

    // A gamepad is connected (then the loop polls it now and then even while idle), and
    // something on it is held (then every frame).
    bool PadConnected() const { return padConnected_; }
    bool PadHeld() const { return padKeys_.Held(); }
    // Reads the pad into this frame's keys; PollEvents does it too.
    void PollPad();

  private:
    struct Callbacks;
    int PadId() const;
    bool padConnected_ = false;
    PadKeys padKeys_;
    void Render(const DrawList& list, const std::vector<PixelRect>* only = nullptr,
                const std::vector<std::vector<uint32_t>>* onlyIndices = nullptr,
                const Backdrop* backdrop = nullptr);
    // Rectangles a frame redraws at most: more are merged.
    static constexpr int kDamageRects = 4;

    GLFWwindow* window_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    // Re-rendered for screenshots when the back buffer is gone after a swap (not kept).
    DrawList lastFrame_;
    bool hasFrame_ = false;
    bool preserved_ = false;          // the back buffer keeps the last picture
    ShmPresenter shm_;
    bool shmTried_ = true;  // whether shm_ was opened (or is not to be)
    std::vector<PixelRect> shownRects_;
    // Shows the rectangles (all of the framebuffer for null) through shm_; false: swap.
    bool ShowThroughSharedMemory(const std::vector<PixelRect>* viewportRects);
    bool showWhole_ = false;  // the window system lost some of the picture (exposed)
    bool resized_ = false;    // the framebuffer changed size since the last Present
    bool sharedSinceSwap_ = false;  // a frame went through shm_ since the last swap
    KeptPicture kept_;
    long lastDrawnArea_ = 0;
    bool fullscreen_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    bool damaged_ = true;
    bool inputPending_ = false;
    bool pressLatched_ = false;
    bool f11Latched_ = false;
    std::vector<KeyPress> keysLatched_;  // since the last sample
    // Asking X11 for sizes, the cursor, the minimised state or the monitor's mode costs a
    // round trip to the server each time; callbacks keep them here instead, so an idle
    // frame talks to the window system only to look for new events.
    void RefreshCachedState();
    int windowW_ = 0, windowH_ = 0, framebufferW_ = 0, framebufferH_ = 0;
    double cursorX_ = 0, cursorY_ = 0;
    bool iconified_ = false;
    double refreshRate_ = 60;
};

}  // namespace hb
