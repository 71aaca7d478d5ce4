/*
 * Carries rectangles from the GL back buffer to an X11 window through a System V memory segment
 * that this process and the X server both attach. Open checks the driver, window and visual, then
 * Resize builds the image and its segment. Show rebuilds them when the framebuffer size differs,
 * then reads each rectangle into staging_, lets PackRows flip it into the image and queues a put
 * to the window. FreeImage undoes Resize and Close undoes Open; display_ doubles as the open flag.
 * Open and Show need the window's GL context current.
 */
#include "platform/desktop/ShmPresenter.h"

#include <GLES2/gl2.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "platform/gles/GlRenderer.h"

namespace hb {

void PackRows(const uint8_t* pixels, int w, int h, bool swapRedBlue, uint8_t* image, int stride,
              int x, int y, int imageHeight) {
    const size_t rowBytes = size_t(w) * 4;
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = pixels + size_t(row) * rowBytes;
        // Flips the row: with imageHeight 10 and y 2, source row 0 lands in image row 7 and row 1
        // in row 6.
        uint8_t* dst = image + size_t(imageHeight - 1 - (y + row)) * stride + size_t(x) * 4;
        if (!swapRedBlue) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        for (int i = 0; i < w; ++i) {
            uint32_t p;
            std::memcpy(&p, src + size_t(i) * 4, 4);
            // Bytes 11 22 33 FF load as 0xFF332211 on a little-endian machine and leave as
            // 0x00112233: red and blue trade places, green stays and alpha becomes zero.
            p = ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
            std::memcpy(dst + size_t(i) * 4, &p, 4);
        }
    }
}

// Lives on the heap because the XImage keeps a pointer to info, which must stay at one address
// until the image is destroyed.
struct ShmPresenter::Segment {
    XShmSegmentInfo info{};
};

namespace {

// Xlib's own handler ends the program on any error; while a shared segment is attached
// (a remote display refuses it) an error is an answer instead.
bool g_xFailed = false;
int NoteXError(Display*, XErrorEvent*) {
    g_xFailed = true;
    return 0;
}

// The X11 display and window of a GLFW window, or 0 when it is not an X11 window. Looked up
// rather than linked: a GLFW built for Wayland alone has no X11 functions, and the game must
// still start with it.
::Window X11WindowOf(GLFWwindow* window, Display** display) {
    using GetDisplay = Display* (*)();
    using GetWindow = ::Window (*)(GLFWwindow*);
    // dlsym gives null when no loaded library has the symbol, which ends as a zero window below.
    const auto getDisplay = reinterpret_cast<GetDisplay>(dlsym(RTLD_DEFAULT, "glfwGetX11Display"));
    const auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "glfwGetX11Window"));
    *display = getDisplay ? getDisplay() : nullptr;
    return *display && getWindow ? getWindow(window) : 0;
}

constexpr GLenum kBgra = 0x80E1;  // GL_BGRA_EXT

// Mesa's CPU rasterisers, the drivers whose swap sends every pixel through the socket.
bool DrawsOnTheCpu() {
    // The string is null without a current context, which counts as not drawing on the CPU. Only
    // the prefix is compared, since more text may follow the name.
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r && (std::strncmp(r, "llvmpipe", 8) == 0 || std::strncmp(r, "softpipe", 8) == 0);
}

}  // namespace

ShmPresenter::~ShmPresenter() {
    Close();
}

bool ShmPresenter::Open(GLFWwindow* window, std::string* why) {
    Close();
    auto no = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (!DrawsOnTheCpu()) return no("the GL driver draws on a GPU");
    Display* display = nullptr;
    const ::Window xwindow = X11WindowOf(window, &display);
    if (!xwindow) return no("not an X11 window");
    if (!XShmQueryExtension(display)) return no("the X server shares no memory");
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xwindow, &attributes)) return no("no window attributes");
    // Only the common visual, whose pixels PackRowsBgrx writes.
    if (attributes.depth != 24 || !attributes.visual || attributes.visual->red_mask != 0xff0000 ||
        attributes.visual->green_mask != 0xff00 || attributes.visual->blue_mask != 0xff ||
        ImageByteOrder(display) != LSBFirst)
        return no("an uncommon visual");
    readsBgra_ = HasGlExtension("GL_EXT_read_format_bgra");
    // The checks above return before any member is set. From here on the object counts as open, so
    // a failure has to go through Close to release the GC and the segment.
    display_ = display;
    window_ = xwindow;
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    gc_ = XCreateGC(display, xwindow, 0, nullptr);
    segment_ = new Segment;
    if (!Resize(attributes.width, attributes.height)) {
        Close();
        return no("the X server refused the shared memory");
    }
    return true;
}

// Needs display_ and segment_ still set, so Close calls it first. The XSync makes the server
// process the detach before the local mapping goes; the segment is already marked for removal, so
// the last detach frees it.
void ShmPresenter::FreeImage() {
    if (!image_) return;
    auto* display = static_cast<Display*>(display_);
    XShmDetach(display, &segment_->info);
    XSync(display, False);
    XDestroyImage(static_cast<XImage*>(image_));  // frees the XImage, not the segment
    shmdt(segment_->info.shmaddr);
    image_ = nullptr;
    segment_->info = {};
    width_ = height_ = 0;
}

void ShmPresenter::Close() {
    if (!display_) return;
    FreeImage();
    XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
    delete segment_;
    segment_ = nullptr;
    display_ = nullptr;
    gc_ = visual_ = nullptr;
    window_ = 0;
}

// The old image goes first, so a failure leaves no image and a size of 0 x 0, while display_ stays
// set until Close.
bool ShmPresenter::Resize(int w, int h) {
    FreeImage();
    if (w <= 0 || h <= 0) return false;
    auto* display = static_cast<Display*>(display_);
    XShmSegmentInfo& info = segment_->info;
    XImage* image = XShmCreateImage(display, static_cast<Visual*>(visual_), depth_, ZPixmap,
                                    nullptr, &info, w, h);
    if (!image) return false;
    // A depth of 24 does not promise 32 bits of storage, and PackRows writes four bytes a pixel.
    if (image->bits_per_pixel != 32) {
        XDestroyImage(image);
        return false;
    }
    // Sized by the image's own row length: 540 x 960 at 2160 bytes a row takes 2,073,600 bytes.
    info.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * h, IPC_CREAT | 0600);
    if (info.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    info.readOnly = False;
    // shmat reports failure as -1, not null.
    bool attached = info.shmaddr != reinterpret_cast<char*>(-1);
    if (attached) {
        g_xFailed = false;
        XErrorHandler previous = XSetErrorHandler(NoteXError);
        // XShmAttach only queues the request, so a refusal arrives later. XSync brings it in while
        // NoteXError is still installed; otherwise it would reach the previous handler.
        attached = XShmAttach(display, &info) && (XSync(display, False), !g_xFailed);
        XSetErrorHandler(previous);
    }
    // Marked for removal now: the system frees it once both sides let go, even if the
    // game ends without closing.
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        info = {};
        return false;
    }
    image_ = image;
    width_ = w;
    height_ = h;
    return true;
}

// Sends the bottom-left pixel through the whole read, pack and put path. Passing the current size
// avoids a Resize.
void ShmPresenter::Warm() {
    if (IsOpen()) Show({{0, 0, 1, 1}}, width_, height_);
}

bool ShmPresenter::ReadWindow(GLFWwindow* window, std::vector<uint8_t>* rgb, int* w, int* h) {
    Display* display = nullptr;
    const ::Window xwindow = X11WindowOf(window, &display);
    XWindowAttributes attributes;
    if (!xwindow || !XGetWindowAttributes(display, xwindow, &attributes)) return false;
    XImage* image = XGetImage(display, xwindow, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    *w = attributes.width;
    *h = attributes.height;
    rgb->resize(size_t(*w) * *h * 3);
    for (int y = 0; y < *h; ++y) {
        for (int x = 0; x < *w; ++x) {
            // XGetPixel hides the image's storage layout; the shifts take red from bits 16 to 23,
            // green from 8 to 15 and blue from 0 to 7.
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* out = &(*rgb)[(size_t(y) * *w + x) * 3];
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
        }
    }
    XDestroyImage(image);
    return true;
}

bool ShmPresenter::Show(const std::vector<PixelRect>& rects, int framebufferW,
                        int framebufferH) {
    if (!display_) return false;
    if ((framebufferW != width_ || framebufferH != height_) &&
        !Resize(framebufferW, framebufferH))
        return false;
    auto* display = static_cast<Display*>(display_);
    auto* image = static_cast<XImage*>(image_);
    // Keeps rows tightly packed, as PackRows expects; an alignment of 8 would pad rows of odd
    // width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (const PixelRect& r : rects) {
        // Clipping keeps PackRows inside the segment: an x range of -5 to 20 becomes 0 to 20, and
        // a rectangle wholly outside is skipped.
        const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
        const int x1 = std::min(r.x1, width_), y1 = std::min(r.y1, height_);
        if (x1 <= x0 || y1 <= y0) continue;
        const int w = x1 - x0, h = y1 - y0;
        staging_.resize(size_t(w) * h * 4);
        glReadPixels(x0, y0, w, h, readsBgra_ ? kBgra : GL_RGBA, GL_UNSIGNED_BYTE,
                     staging_.data());
        PackRows(staging_.data(), w, h, !readsBgra_, reinterpret_cast<uint8_t*>(image->data),
                 image->bytes_per_line, x0, y0, height_);
        // X counts rows from the top: at height 960, GL rows 100 to 139 (y1 is 140) start at 820,
        // where PackRows put the block's last row.
        const int top = height_ - y1;
        XShmPutImage(display, window_, static_cast<GC>(gc_), image, x0, top, x0, top,
                     unsigned(w), unsigned(h), False);
    }
    // GL holds an error until it is asked for, so one check covers all the read-backs.
    if (glGetError() != GL_NO_ERROR) return false;
    // The server has copied every block once it answers: the image may be written again.
    XSync(display, False);
    return true;
}

}  // namespace hb
