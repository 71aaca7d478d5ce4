// The page's canvas: its WebGL context, its size at the device pixel ratio, the 9:16
// viewport inside the safe area, touch and mouse input, and whether the page is shown.
// See WebBackend.h for what the browser backend does and does not do.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/DrawDamage.h"
#include "platform/DrawList.h"
#include "platform/Gamepad.h"
#include "platform/gles/Viewport.h"

namespace hb {

class GlRenderer;

// Safe-area insets in CSS pixels.
struct SafeInsets {
    double top = 0, right = 0, bottom = 0, left = 0;
};

// The 9:16 picture inside a framebuffer whose edges are partly covered (notch, rounded
// corners, home bar): the largest one that fits the uncovered part, centred in it. Insets
// are in CSS pixels and scaled by the pixel ratio. Pure arithmetic, tested on its own.
ViewportRect SafeViewport(int fbW, int fbH, double pixelRatio, const SafeInsets& insets);

// A touch point in CSS pixels relative to the canvas' top-left corner, in viewport pixels
// with the origin at the viewport's bottom-left.
Vector2 CanvasToViewport(double cssX, double cssY, double pixelRatio, int fbH,
                         const ViewportRect& viewport);

// Keeps raw fingers between two samples so that a finger that went down and up in
// between is still seen once, and presses of the mouse likewise.
class TouchLatch {
  public:
    void Down(long id, double cssX, double cssY);
    void Move(long id, double cssX, double cssY);
    void Up(long id, double cssX, double cssY);  // also for a cancelled touch
    // The fingers on the screen since the last sample, in viewport pixels; lifted ones go
    // after they have been sampled once.
    std::vector<RawTouch> Sample(double pixelRatio, int fbH, const ViewportRect& viewport);
    bool Empty() const { return fingers_.empty(); }

  private:
    struct Finger {
        long id;
        double x, y;
        bool lifted;
    };
    std::vector<Finger> fingers_;
};

class WebPage {
  public:
    WebPage();
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Makes a WebGL 1 context on the canvas (CSS selector), starts the renderer and listens
    // for input and the page's life cycle. False with one line in `error` when the browser
    // has no WebGL.
    bool Open(const std::string& canvasSelector, std::string* error);

    // Matches the canvas to its CSS size times the pixel ratio; call once a frame.
    void Resize();
    int FramebufferWidth() const { return fbW_; }
    int FramebufferHeight() const { return fbH_; }
    double PixelRatio() const { return ratio_; }
    ViewportRect Viewport() const { return viewport_; }

    // `nowSeconds`: the page's clock, for a held gamepad direction's repeats.
    RawInput SampleInput(double nowSeconds);
    // Resized, rotated or shown again since the last call: draw whatever the game says.
    bool TakeDamage();
    void Present(const DrawList& list);

    bool Hidden() const { return hidden_; }
    // Whether the browser's WebGL fills its pixels on the CPU (its renderer says so).
    bool SoftwareGl() const { return softwareGl_; }
    // Runs when the page goes from shown to hidden.
    std::function<void()> onHidden;
    // Runs when it is shown again.
    std::function<void()> onShown;

    struct Events;  // the html5 callbacks

  private:
    void SetHidden(bool hidden);

    std::string canvas_;
    std::unique_ptr<GlRenderer> renderer_;
    int context_ = 0;
    int fbW_ = 0, fbH_ = 0;
    double ratio_ = 1;
    SafeInsets insets_;
    ViewportRect viewport_;
    bool damaged_ = true;
    // The next picture is drawn whole (the first, or after a resize or a hidden spell).
    bool redrawWhole_ = true;
    // What changed since the picture in the canvas; at most this many rectangles a frame.
    static constexpr int kDamageRects = 4;
    KeptPicture kept_;
    bool softwareGl_ = false;
    bool hidden_ = false;
    TouchLatch touches_;
    std::vector<KeyPress> keys_;  // since the last sample
    PadKeys pad_;
    double lastPadPoll_ = -1;
    bool mouseHeld_ = false, mouseLatched_ = false;
    double mouseX_ = 0, mouseY_ = 0;  // CSS pixels, canvas top-left
};

}  // namespace hb
