// Shows the parts of a CPU-drawn picture that changed, through memory shared with the X
// server, instead of swapping.
//
// With a software GL driver on X11, every swap sends the whole window to the server through
// its socket: 2 MB a frame at 540 x 960, most of a frame's work on the game's own thread
// when a frame redraws a few small rectangles. Here the changed rectangles are read back
// from the (kept) back buffer into a shared image and the server copies just those into
// the window. GPU drivers swap without copying and would stall on the read-back, so the
// window uses this only when GL draws on the CPU; anything missing (not X11, no shared
// memory, a remote display) leaves the swap as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawDamage.h"

struct GLFWwindow;

namespace hb {

// Copies a block read with glReadPixels (rows bottom-up, `w` x `h`, 4 bytes a pixel) into a
// 32-bit image whose rows run top-down, `stride` bytes apart, as the pixels of a window of
// `imageHeight` rows whose block starts at column `x`, GL row `y` (from the bottom). The
// image's pixels are little-endian 0x..RRGGBB, the layout of a 24-bit TrueColor visual:
// a block read as BGRA is that already (`swapRedBlue` false); one read as RGBA (`true`)
// has red and blue swapped on the way.
void PackRows(const uint8_t* pixels, int w, int h, bool swapRedBlue, uint8_t* image, int stride,
              int x, int y, int imageHeight);

class ShmPresenter {
  public:
    ShmPresenter() = default;
    ~ShmPresenter();
    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    // Whether the window's pictures can be shown this way (the window's GL context is
    // current). On false, `why` says what is missing and nothing was changed.
    bool Open(GLFWwindow* window, std::string* why);
    void Close();
    bool IsOpen() const { return display_ != nullptr; }

    // Reads `rects` (framebuffer pixels, origin bottom-left) from the back buffer and has
    // the server copy them into the window. False when it could not (the caller swaps).
    bool Show(const std::vector<PixelRect>& rects, int framebufferW, int framebufferH);

    // What the X server shows in the window, as RGB rows top-down (for tests).
    static bool ReadWindow(GLFWwindow* window, std::vector<uint8_t>* rgb, int* w, int* h);

  private:
    bool Resize(int w, int h);
    void FreeImage();

    void* display_ = nullptr;  // Display*
    unsigned long window_ = 0;
    void* gc_ = nullptr;     // GC
    void* visual_ = nullptr;  // Visual*
    int depth_ = 0;
    void* image_ = nullptr;  // XImage*
    struct Segment;
    Segment* segment_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> staging_;
    bool readsBgra_ = false;  // the driver reads pixels in the image's own order
};

}  // namespace hb
