#include "platform/desktop/Window.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_EGL
#include <GLFW/glfw3native.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gles/GlRenderer.h"

namespace hb {

namespace {

// GLFW reports errors through one global callback; keep the latest so Open can say what
// went wrong in one line instead of GLFW printing to the terminal.
std::string g_lastGlfwError;

void OnGlfwError(int /*code*/, const char* description) {
    g_lastGlfwError = description ? description : "unknown GLFW error";
}

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

std::string Failure(const std::string& cause) {
    return "hexbloom: cannot open a window: " + cause +
           ". Run with --headless --script FILE to play without a window.";
}

std::string GlfwCause(const char* what) {
    return g_lastGlfwError.empty() ? std::string(what)
                                   : std::string(what) + " (" + g_lastGlfwError + ")";
}

// GLFW starts once per process and is never shut down: shutting it down unloads the GL
// driver, and doing that for every window would only cost start-up time for the next
// one. The operating system closes the display connection at exit.
bool EnsureGlfw() {
    static bool started = false;
    if (started) return true;
    glfwSetErrorCallback(OnGlfwError);
    started = glfwInit() == GLFW_TRUE;
    return started;
}

// The monitor showing most of the window, for going full screen where the player is.
GLFWmonitor* MonitorOf(GLFWwindow* window) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (count <= 0) return glfwGetPrimaryMonitor();
    int wx, wy, ww, wh;
    glfwGetWindowPos(window, &wx, &wy);
    glfwGetWindowSize(window, &ww, &wh);
    GLFWmonitor* best = monitors[0];
    long bestArea = -1;
    for (int i = 0; i < count; ++i) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        if (!mode) continue;
        int mx, my;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        const long ox = std::max(0, std::min(wx + ww, mx + mode->width) - std::max(wx, mx));
        const long oy = std::max(0, std::min(wy + wh, my + mode->height) - std::max(wy, my));
        if (ox * oy > bestArea) {
            bestArea = ox * oy;
            best = monitors[i];
        }
    }
    return best;
}

// Asks for the picture to survive a swap, so that the next frame can draw only what
// changed. Whether the driver agrees is read back; without EGL (the native fallback) the
// answer is no, and every frame is drawn whole.
bool KeepPictureAcrossSwaps(GLFWwindow* window) {
    if (glfwGetWindowAttrib(window, GLFW_CONTEXT_CREATION_API) != GLFW_EGL_CONTEXT_API)
        return false;
    const EGLDisplay display = glfwGetEGLDisplay();
    const EGLSurface surface = glfwGetEGLSurface(window);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    EGLint behaviour = 0;
    const bool asked = eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour);
    eglGetError();  // a refusal is an answer, not a fault
    return asked && behaviour == EGL_BUFFER_PRESERVED;
}

double RefreshRateOf(GLFWwindow* window) {
    GLFWmonitor* monitor = glfwGetWindowMonitor(window);
    if (!monitor) monitor = MonitorOf(window);
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode && mode->refreshRate > 0 ? mode->refreshRate : 60.0;
}

}  // namespace

struct Window::Callbacks {
    static Window* Self(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }
    static void Damage(GLFWwindow* w) {
        Self(w)->damaged_ = true;
        Self(w)->showWhole_ = true;
        Self(w)->inputPending_ = true;
    }
    static void FramebufferSize(GLFWwindow* w, int width, int height) {
        Self(w)->framebufferW_ = width;
        Self(w)->framebufferH_ = height;
        Self(w)->hasFrame_ = false;  // the kept picture no longer fits
        Self(w)->resized_ = true;
        Damage(w);
    }
    static void WindowSize(GLFWwindow* w, int width, int height) {
        Self(w)->windowW_ = width;
        Self(w)->windowH_ = height;
        Damage(w);
    }
    static void WindowPos(GLFWwindow* w, int, int) {
        Self(w)->refreshRate_ = RefreshRateOf(w);  // may have moved to another monitor
    }
    static void CursorPos(GLFWwindow* w, double x, double y) {
        Self(w)->cursorX_ = x;
        Self(w)->cursorY_ = y;
        if (glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS)
            Self(w)->inputPending_ = true;
    }
    static void ContentScale(GLFWwindow* w, float, float) { Damage(w); }
    static void Iconify(GLFWwindow* w, int iconified) {
        Self(w)->iconified_ = iconified == GLFW_TRUE;
        Damage(w);
    }
    static void Key(GLFWwindow* w, int key, int, int action, int mods) {
        // A held arrow repeats, so the ring glides over the board as a held key would.
        const bool repeat = action == GLFW_REPEAT && key >= GLFW_KEY_RIGHT && key <= GLFW_KEY_UP;
        if (action != GLFW_PRESS && !repeat) return;
        Self(w)->inputPending_ = true;
        if (key == GLFW_KEY_F11) Self(w)->f11Latched_ = true;
        hb::Key k;
        if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
            k = static_cast<hb::Key>(static_cast<int>(hb::Key::A) + (key - GLFW_KEY_A));
        } else {
            switch (key) {
                case GLFW_KEY_LEFT: k = hb::Key::Left; break;
                case GLFW_KEY_RIGHT: k = hb::Key::Right; break;
                case GLFW_KEY_UP: k = hb::Key::Up; break;
                case GLFW_KEY_DOWN: k = hb::Key::Down; break;
                case GLFW_KEY_ENTER:
                case GLFW_KEY_KP_ENTER: k = hb::Key::Enter; break;
                case GLFW_KEY_ESCAPE: k = hb::Key::Escape; break;
                case GLFW_KEY_SPACE: k = hb::Key::Space; break;
                case GLFW_KEY_TAB: k = hb::Key::Tab; break;
                case GLFW_KEY_F11: k = hb::Key::F11; break;
                default: return;
            }
        }
        Self(w)->keysLatched_.push_back({k, (mods & GLFW_MOD_CONTROL) != 0});
    }
    static void MouseButton(GLFWwindow* w, int button, int action, int) {
        if (button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_PRESS) Self(w)->pressLatched_ = true;
        Self(w)->inputPending_ = true;
    }
};

Window::Window() = default;

Window::~Window() {
    Close();
}

void Window::SetIcon(const std::vector<WindowIcon>& sizes) {
    // Wayland takes no icons and answers with an error that only lands in the last-error
    // text; the compositor finds the icon through the desktop entry instead.
    if (!window_ || sizes.empty()) return;
    std::vector<GLFWimage> images;
    for (const WindowIcon& icon : sizes) {
        if (icon.rgba.size() != static_cast<size_t>(icon.width) * icon.height * 4) continue;
        images.push_back({icon.width, icon.height, const_cast<unsigned char*>(icon.rgba.data())});
    }
    glfwSetWindowIcon(window_, static_cast<int>(images.size()), images.data());
}

void Window::SetClipboard(const std::string& text) {
    if (window_) glfwSetClipboardString(window_, text.c_str());
}

bool Window::Open(const WindowOptions& options, std::string* error) {
    Close();
    auto fail = [&](const std::string& cause) {
        if (error) *error = Failure(cause);
        return false;
    };
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
        return fail("no display (DISPLAY and WAYLAND_DISPLAY are unset)");

    auto phase = [&](const char* name) {
        if (options.onPhase) options.onPhase(name);
    };
    g_lastGlfwError.clear();
    if (!EnsureGlfw()) return fail(GlfwCause("the window system did not start"));
    phase("window system");

    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    // On screens with a content scale the window opens at the same physical size as on a
    // plain one; the framebuffer then has more pixels than the window has units.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    // No multisampling: the game's shapes carry their own one-pixel feathered edges, which
    // smooth them on every context (the browser's too). On a software rasteriser four
    // samples a pixel cost four times the shading and a resolve of the whole window at every
    // swap, for a picture no player can tell apart.
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.appId.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.appId.c_str());

    const int width = std::max(1, options.width), height = std::max(1, options.height);
    // EGL first: it is how ES contexts are made on phones and in browsers' GL layers, and
    // with Mesa it opens in about half the time of GLX. The window system's own API is
    // the fallback for drivers without EGL.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    window_ = glfwCreateWindow(width, height, options.title.c_str(), nullptr, nullptr);
    if (!window_) {
        const std::string eglError = g_lastGlfwError;
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
        window_ = glfwCreateWindow(width, height, options.title.c_str(), nullptr, nullptr);
        if (!window_) {
            if (g_lastGlfwError.empty()) g_lastGlfwError = eglError;
            return fail(GlfwCause("no OpenGL ES 2.0 window could be created"));
        }
    }
    phase("window");
    glfwSetWindowUserPointer(window_, this);
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(options.vsync ? 1 : 0);
    phase("context");
    preserved_ = options.drawOnlyChanges && KeepPictureAcrossSwaps(window_);
    kept_.KeepBackdrop(preserved_ && options.keepBackdrop);
    // Shared memory is set up at the first frame drawn in part, off the start's path.
    shmTried_ = !(preserved_ && options.sharedMemory);
    phase("back buffer");

    renderer_ = std::make_unique<GlRenderer>();
    std::string glError;
    if (!renderer_->Init({.allow32BitIndices = options.allow32BitIndices}, &glError)) {
        renderer_.reset();
        glfwDestroyWindow(window_);
        window_ = nullptr;
        return fail(glError);
    }
    phase("shaders");

    glfwSetFramebufferSizeCallback(window_, Callbacks::FramebufferSize);
    glfwSetWindowSizeCallback(window_, Callbacks::WindowSize);
    glfwSetWindowPosCallback(window_, Callbacks::WindowPos);
    glfwSetCursorPosCallback(window_, Callbacks::CursorPos);
    glfwSetWindowRefreshCallback(window_, Callbacks::Damage);
    glfwSetWindowContentScaleCallback(window_, Callbacks::ContentScale);
    glfwSetWindowIconifyCallback(window_, Callbacks::Iconify);
    glfwSetKeyCallback(window_, Callbacks::Key);
    glfwSetMouseButtonCallback(window_, Callbacks::MouseButton);

    fullscreen_ = false;
    damaged_ = true;
    hasFrame_ = false;
    pressLatched_ = f11Latched_ = false;
    RefreshCachedState();
    if (options.fullscreen) SetFullscreen(true);
    return true;
}

void Window::Close() {
    if (!window_) return;
    glfwMakeContextCurrent(window_);
    shm_.Close();
    shmTried_ = false;
    if (renderer_) renderer_->Shutdown();
    renderer_.reset();
    // Destroying the window gives a full-screen monitor its video mode back; GLFW itself
    // stays up (see EnsureGlfw).
    glfwDestroyWindow(window_);
    window_ = nullptr;
}

void Window::PollEvents() {
    if (!window_) return;
    glfwPollEvents();
    PollPad();
}

int Window::PadId() const {
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
        if (glfwJoystickIsGamepad(jid)) return jid;
    }
    return -1;
}

void Window::PollPad() {
    // Pads come and go between polls (GLFW finds them as it polls for events): only a
    // connected one is read at all, and the loop polls it now and then while idle.
    padConnected_ = PadId() >= 0;
    if (!padConnected_ && !padKeys_.Held()) return;
    PadState pad;
    GLFWgamepadstate st;
    const int jid = PadId();
    if (jid >= 0 && glfwGetGamepadState(jid, &st)) {
        pad.connected = true;
        pad.a = st.buttons[GLFW_GAMEPAD_BUTTON_A] == GLFW_PRESS;
        pad.b = st.buttons[GLFW_GAMEPAD_BUTTON_B] == GLFW_PRESS;
        pad.start = st.buttons[GLFW_GAMEPAD_BUTTON_START] == GLFW_PRESS;
        pad.up = st.buttons[GLFW_GAMEPAD_BUTTON_DPAD_UP] == GLFW_PRESS;
        pad.down = st.buttons[GLFW_GAMEPAD_BUTTON_DPAD_DOWN] == GLFW_PRESS;
        pad.left = st.buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] == GLFW_PRESS;
        pad.right = st.buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] == GLFW_PRESS;
        pad.stickX = st.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
        pad.stickY = -st.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];  // GLFW's +y is down
    }
    const size_t before = keysLatched_.size();
    padKeys_.Sample(pad, glfwGetTime(), &keysLatched_);
    if (keysLatched_.size() != before) inputPending_ = true;
}

void Window::WaitEvents(double seconds) {
    if (window_ && seconds > 0) glfwWaitEventsTimeout(seconds);
}

void Window::RefreshCachedState() {
    glfwGetWindowSize(window_, &windowW_, &windowH_);
    glfwGetFramebufferSize(window_, &framebufferW_, &framebufferH_);
    glfwGetCursorPos(window_, &cursorX_, &cursorY_);
    iconified_ = glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE;
    refreshRate_ = RefreshRateOf(window_);
}

bool Window::ShouldClose() const {
    return !window_ || glfwWindowShouldClose(window_);
}

bool Window::Iconified() const {
    return window_ && iconified_;
}

void Window::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (on) {
        glfwGetWindowPos(window_, &windowedX_, &windowedY_);
        glfwGetWindowSize(window_, &windowedW_, &windowedH_);
        GLFWmonitor* monitor = MonitorOf(window_);
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) return;
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, std::max(1, windowedW_),
                             std::max(1, windowedH_), 0);
    }
    fullscreen_ = on;
    damaged_ = true;
    hasFrame_ = false;
    resized_ = true;
    RefreshCachedState();
}

double Window::RefreshRate() const {
    return refreshRate_;
}

int Window::FramebufferWidth() const {
    return window_ ? framebufferW_ : 0;
}

int Window::FramebufferHeight() const {
    return window_ ? framebufferH_ : 0;
}

ViewportRect Window::Viewport() const {
    return FitViewport(FramebufferWidth(), FramebufferHeight());
}

RawInput Window::SampleInput() {
    RawInput in;
    if (!window_) return in;
    in.mouseHeld =
        glfwGetMouseButton(window_, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS || pressLatched_;
    pressLatched_ = false;
    const Vector2 p = CursorToViewport(cursorX_, cursorY_, windowW_, windowH_, framebufferW_,
                                       framebufferH_, Viewport());
    in.mouseX = p.x;
    in.mouseY = p.y;
    in.toggleFullscreen = f11Latched_;
    f11Latched_ = false;
    in.keys.swap(keysLatched_);
    return in;
}

bool Window::TakeInputPending() {
    const bool p = inputPending_;
    inputPending_ = false;
    return p;
}

bool Window::TakeDamage() {
    const bool d = damaged_;
    damaged_ = false;
    return d;
}

void Window::Render(const DrawList& list, const std::vector<PixelRect>* only,
                    const std::vector<std::vector<uint32_t>>* onlyIndices,
                    const Backdrop* backdrop) {
    glfwMakeContextCurrent(window_);
    const ViewportRect vp = Viewport();
    renderer_->Render(list, framebufferW_, framebufferH_, vp, only, onlyIndices, backdrop);
    if (renderer_->BackdropLost()) {
        kept_.ForgetBackdrop(renderer_->BackdropBroken());
        only = nullptr;  // drawn whole instead
    }
    if (!only) {
        lastDrawnArea_ = long(vp.width) * vp.height;
    } else {
        lastDrawnArea_ = 0;
        for (const PixelRect& r : *only)
            lastDrawnArea_ += r.Area();
    }
}

void Window::Present(const DrawList& list) {
    if (!window_) return;
    // With the last picture kept, only what changed since it is drawn again.
    const bool partial = preserved_ && kept_.Plan(list, kDamageRects, !hasFrame_);
    // Nothing on screen changed (an effect that steps slower than the frames): the kept
    // picture is already right, and a swap would only copy it again.
    if (partial && kept_.Rects().empty()) {
        lastDrawnArea_ = 0;
        // Unless the window system lost some of it (uncovered): then the kept picture is
        // shown again, whole.
        if (showWhole_ && !ShowThroughSharedMemory(nullptr)) glfwSwapBuffers(window_);
        showWhole_ = false;
        return;
    }
    Render(list, partial ? &kept_.Rects() : nullptr, &kept_.Indices(), &kept_.BackdropPlan());
    // A frame drawn whole is swapped: that is also where the driver takes a new window size.
    // One drawn in part shows just its rectangles, through shared memory where it can.
    if (partial && ShowThroughSharedMemory(showWhole_ ? nullptr : &kept_.Rects())) {
        showWhole_ = false;
        sharedSinceSwap_ = true;
    } else {
        glfwSwapBuffers(window_);
        // The driver takes a new window size at the first draw after a swap. Frames shown
        // through shared memory do not swap, so after a resize the first whole frame was
        // drawn at the old size: once swapped, it is drawn again at the new one.
        if (resized_ && sharedSinceSwap_) {
            Render(list);
            glfwSwapBuffers(window_);
        }
        sharedSinceSwap_ = false;
        showWhole_ = false;
    }
    resized_ = false;
    // Kept for screenshots, which must draw it again when the picture is not kept.
    // Copy-assignment reuses the vectors' storage, so after the first frame this is a copy
    // and no allocation.
    if (!preserved_) lastFrame_ = list;
    hasFrame_ = true;
}

void Window::PrepareForPartialFrames() {
    if (shmTried_ || !window_) return;
    shmTried_ = true;
    glfwMakeContextCurrent(window_);
    std::string why;
    if (shm_.Open(window_, &why)) shm_.Warm();
}

bool Window::ShowThroughSharedMemory(const std::vector<PixelRect>* viewportRects) {
    PrepareForPartialFrames();
    if (!shm_.IsOpen()) return false;
    shownRects_.clear();
    if (!viewportRects) {
        shownRects_.push_back({0, 0, framebufferW_, framebufferH_});
    } else {
        const ViewportRect vp = Viewport();
        for (const PixelRect& r : *viewportRects)
            shownRects_.push_back({vp.x + r.x0, vp.y + r.y0, vp.x + r.x1, vp.y + r.y1});
    }
    if (shm_.Show(shownRects_, framebufferW_, framebufferH_)) return true;
    shm_.Close();  // swap from now on
    return false;
}

bool Window::SaveShownPicture(const std::string& pngPath) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (!window_ || !ShmPresenter::ReadWindow(window_, &rgb, &w, &h)) return false;
    return stbi_write_png(pngPath.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

bool Window::SaveScreenshot(const std::string& pngPath, bool wholeWindow) {
    if (!window_ || !hasFrame_) return false;
    // After a swap the back buffer's contents are undefined, so draw the frame once more
    // and read it before anything is shown; a kept picture is read as it is, which is
    // what the player sees.
    if (!preserved_) Render(lastFrame_);
    const ViewportRect r =
        wholeWindow ? ViewportRect{0, 0, framebufferW_, framebufferH_} : Viewport();
    if (r.width <= 0 || r.height <= 0) return false;
    std::vector<uint8_t> rgba(size_t(r.width) * r.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows run bottom-up; PNG rows top-down. Alpha is dropped: the picture is opaque.
    std::vector<uint8_t> rgb(size_t(r.width) * r.height * 3);
    for (int y = 0; y < r.height; ++y) {
        const uint8_t* src = &rgba[size_t(r.height - 1 - y) * r.width * 4];
        uint8_t* dst = &rgb[size_t(y) * r.width * 3];
        for (int x = 0; x < r.width; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return stbi_write_png(pngPath.c_str(), r.width, r.height, 3, rgb.data(), r.width * 3) != 0;
}

bool Window::Uses32BitIndices() const {
    return renderer_ && renderer_->Uses32BitIndices();
}

long Window::LastDrawnArea() const {
    return lastDrawnArea_;
}

int Window::LastBatchCount() const {
    return renderer_ ? renderer_->LastBatchCount() : 0;
}

}  // namespace hb

