#include "platform/web/WebPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/gles/GlRenderer.h"

namespace hb {

namespace {

// The page keeps its safe-area insets on an element of the shell (see web/shell.html):
// computed padding of env(safe-area-inset-*), in CSS pixels; zeros without that element.
EM_JS(void, hb_read_safe_insets, (double* out), {
    var e = document.getElementById('hexbloom-safe-area');
    var v = [0, 0, 0, 0];
    if (e) {
        var s = getComputedStyle(e);
        // Computed lengths are text such as "47px": parseFloat keeps the 47, and text without a
        // leading number gives NaN, stored as 0 below. The order must match how Resize fills
        // SafeInsets.
        v = [parseFloat(s.paddingTop), parseFloat(s.paddingRight), parseFloat(s.paddingBottom),
             parseFloat(s.paddingLeft)];
    }
    for (var i = 0; i < 4; i++) HEAPF64[(out >> 3) + i] = isFinite(v[i]) ? v[i] : 0;
});

// Web Audio starts suspended until the player's first gesture; OpenAL's contexts are
// resumed here, inside that gesture's own event handler, which is what the browser asks.
EM_JS(void, hb_resume_audio, (), {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
        var c = AL.contexts[id];
        // Contexts that already run are skipped, so calling this on every gesture does no harm.
        if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
    }
});

// Keys belong to the game while nothing else on the page has the keyboard focus: a
// screen reader's user on one of the mirrored buttons keeps Tab and Enter for the page.
EM_JS(int, hb_keys_for_game, (), {
    var a = document.activeElement;
    return !a || a === document.body || a.id === 'canvas' ? 1 : 0;
});

// The first connected pad in the standard mapping, read only while the page has seen one
// connect (Module.hexbloomPads counts them): A, B, Start, the pad's four directions, then
// the left stick (y up). 0 when there is none.
EM_JS(int, hb_read_pad, (float* out), {
    if (!Module.hexbloomPads || !navigator.getGamepads) return 0;
    var pads = navigator.getGamepads();
    for (var i = 0; i < pads.length; i++) {
        var p = pads[i];
        if (!p || !p.connected) continue;
        var b = function(k) { return p.buttons[k] && p.buttons[k].pressed ? 1 : 0; };
        var v = [b(0), b(1), b(9), b(12), b(13), b(14), b(15), p.axes[0] || 0, -(p.axes[1] || 0)];
        for (var k = 0; k < v.length; k++) HEAPF32[(out >> 2) + k] = v[k];
        return 1;
    }
    return 0;
});

// Whether the context's renderer is one of the CPU rasterisers browsers fall back to.
// Browsers that hide the renderer's name say no.
EM_JS(int, hb_software_gl, (), {
    if (typeof GLctx === 'undefined' || !GLctx) return 0;
    var name;
    try {
        var info = GLctx.getExtension('WEBGL_debug_renderer_info');
        name = String(GLctx.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : GLctx.RENDERER));
    } catch (e) {
        return 0;
    }
    return new RegExp('swiftshader|llvmpipe|softpipe|software|basic render', 'i').test(name) ? 1 : 0;
});

bool KeyOf(const EmscriptenKeyboardEvent& e, Key* key) {
    const std::string k = e.key;
    static const std::pair<const char*, Key> named[] = {
        {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down}, {"Enter", Key::Enter},      {"Escape", Key::Escape},
        {" ", Key::Space},        {"Tab", Key::Tab},          {"F11", Key::F11}};
    for (const auto& [name, value] : named) {
        if (k == name) {
            *key = value;
            return true;
        }
    }
    if (k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= 'A' && k[0] <= 'Z'))) {
        const char c = static_cast<char>(k[0] >= 'a' ? k[0] - 'a' + 'A' : k[0]);
        *key = static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        return true;
    }
    return false;
}

}  // namespace

struct WebPage::Events {
    static WebPage* Self(void* p) { return static_cast<WebPage*>(p); }

    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
        WebPage* page = Self(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The event also lists fingers that did not change; without this test a resting finger
            // would go Down again when a second one lands.
            if (!t.isChanged) continue;
            const double x = t.targetX, y = t.targetY;
            switch (type) {
                case EMSCRIPTEN_EVENT_TOUCHSTART: page->touches_.Down(t.identifier, x, y); break;
                case EMSCRIPTEN_EVENT_TOUCHMOVE: page->touches_.Move(t.identifier, x, y); break;
                // End and cancel both come here, so a touch the browser takes away does not stay
                // pressed.
                default: page->touches_.Up(t.identifier, x, y); break;
            }
        }
        // A lifted finger is the gesture the browser lets audio start on.
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) hb_resume_audio();
        return EM_TRUE;  // no scrolling, no zoom, no mouse events made from the touch
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        WebPage* page = Self(user);
        // Presses and releases count for the main button alone; moves pass whatever the button
        // field says.
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        page->mouseX_ = e->targetX;
        page->mouseY_ = e->targetY;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            page->mouseHeld_ = true;
            // A press and release between two samples leaves mouseHeld_ false; the latch still
            // lets SampleInput report that click once.
            page->mouseLatched_ = true;
            hb_resume_audio();
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
            page->mouseHeld_ = false;
        }
        return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
    }

    static EM_BOOL Key(int, const EmscriptenKeyboardEvent* e, void* user) {
        hb_resume_audio();
        hb::Key key;
        if (!KeyOf(*e, &key) || !hb_keys_for_game()) return EM_FALSE;
        // A held arrow repeats (the ring glides on); other keys count once.
        const bool arrow = key == hb::Key::Left || key == hb::Key::Right ||
                           key == hb::Key::Up || key == hb::Key::Down;
        if (e->repeat && !arrow) return EM_TRUE;
        Self(user)->keys_.push_back({key, e->ctrlKey != 0});
        return EM_TRUE;  // no scrolling by arrows or Space, no focus moved by Tab
    }

    static EM_BOOL Resized(int, const EmscriptenUiEvent*, void* user) {
        Self(user)->damaged_ = Self(user)->redrawWhole_ = true;
        return EM_FALSE;
    }

    static EM_BOOL Orientation(int, const EmscriptenOrientationChangeEvent*, void* user) {
        Self(user)->damaged_ = Self(user)->redrawWhole_ = true;
        return EM_FALSE;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        Self(user)->SetHidden(e->hidden);
        return EM_FALSE;
    }
};

WebPage::WebPage() = default;

WebPage::~WebPage() {
    // The renderer goes first, while the context that owns its GL objects still exists.
    if (renderer_) renderer_->Shutdown();
    if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebPage::Open(const std::string& canvasSelector, std::string* error) {
    canvas_ = canvasSelector;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;  // WebGL 1 is GL ES 2.0, the renderer's level
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;  // the picture is opaque: no blending with the page behind it
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // the desktop draws without multisampling too
    attrs.premultipliedAlpha = EM_FALSE;
    // The picture stays in the canvas from frame to frame, so a frame draws again only
    // what changed (see Present).
    attrs.preserveDrawingBuffer = EM_TRUE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_LOW_POWER;
    // index.html makes the context with these same attributes while the module downloads;
    // a change here goes there too.
    // Only the one extension the renderer uses: turning on every one the browser has costs
    // a software GL tens of milliseconds before the first picture.
    attrs.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx =
        emscripten_webgl_create_context(canvas_.c_str(), &attrs);
    if (ctx <= 0) {
        if (error) *error = "hexbloom: this browser cannot draw the game (no WebGL)";
        return false;
    }
    context_ = static_cast<int>(ctx);
    emscripten_webgl_make_context_current(ctx);
    // 32-bit indices, which the renderer takes where the browser has them (it asks GL).
    emscripten_webgl_enable_extension(ctx, "OES_element_index_uint");
    softwareGl_ = hb_software_gl() != 0;

    Resize();
    renderer_ = std::make_unique<GlRenderer>();
    std::string glError;
    if (!renderer_->Init({}, &glError)) {
        renderer_.reset();
        if (error) *error = "hexbloom: " + glError;
        return false;
    }
    // The board's slots, drawn once into a texture of their own: the pixels of each
    // rectangle drawn again are then one copy instead of the ground and a slot or two.
    kept_.KeepBackdrop(true);

    const char* c = canvas_.c_str();
    emscripten_set_touchstart_callback(c, this, EM_TRUE, Events::Touch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, Events::Touch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, Events::Touch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, Events::Touch);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, Events::Mouse);
    // Moves and releases anywhere in the window, so a drag that leaves the canvas ends.
    emscripten_set_mousemove_callback(c, this, EM_TRUE, Events::Mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Events::Mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Events::Key);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, Events::Resized);
    emscripten_set_orientationchange_callback(this, EM_FALSE, Events::Orientation);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, Events::Visibility);

    EmscriptenVisibilityChangeEvent status;
    if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS)
        hidden_ = status.hidden;
    return true;
}

void WebPage::Resize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    ratio_ = std::isfinite(ratio) && ratio > 0 ? ratio : 1;
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio_)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio_)));
    if (w != fbW_ || h != fbH_) {
        // Setting a canvas' size, even to the one it has, makes WebGL allocate its picture
        // again: the page sizes the canvas before its first frame (index.html), so the
        // first call usually finds it right.
        int elementW = 0, elementH = 0;
        emscripten_get_canvas_element_size(canvas_.c_str(), &elementW, &elementH);
        if (elementW != w || elementH != h) emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
        fbW_ = w;
        fbH_ = h;
        damaged_ = redrawWhole_ = true;
    }
    double insets[4] = {0, 0, 0, 0};
    hb_read_safe_insets(insets);
    const SafeInsets now{insets[0], insets[1], insets[2], insets[3]};
    if (now.top != insets_.top || now.right != insets_.right || now.bottom != insets_.bottom ||
        now.left != insets_.left) {
        insets_ = now;
        damaged_ = redrawWhole_ = true;
    }
    viewport_ = SafeViewport(fbW_, fbH_, ratio_, insets_);
}

RawInput WebPage::SampleInput(double nowSeconds) {
    RawInput in;
    in.keys.swap(keys_);
    // A pad is read only once one has connected, and then a few times a second while
    // nothing on it is held (every frame while something is).
    if (pad_.Held() || nowSeconds - lastPadPoll_ >= PadKeys::kIdlePollInterval) {
        float v[9] = {};
        PadState pad;
        lastPadPoll_ = nowSeconds;
        if (hb_read_pad(v)) {
            pad.connected = true;
            pad.a = v[0] != 0;
            pad.b = v[1] != 0;
            pad.start = v[2] != 0;
            pad.up = v[3] != 0;
            pad.down = v[4] != 0;
            pad.left = v[5] != 0;
            pad.right = v[6] != 0;
            pad.stickX = v[7];
            pad.stickY = v[8];
        }
        pad_.Sample(pad, nowSeconds, &in.keys);
    }
    in.touches = touches_.Sample(ratio_, fbH_, viewport_);
    in.mouseHeld = mouseHeld_ || mouseLatched_;
    mouseLatched_ = false;
    const Vector2 m = CanvasToViewport(mouseX_, mouseY_, ratio_, fbH_, viewport_);
    in.mouseX = m.x;
    in.mouseY = m.y;
    return in;
}

// The flag starts out true, so the first call asks for a picture even if nothing has happened yet.
bool WebPage::TakeDamage() {
    const bool d = damaged_;
    damaged_ = false;
    return d;
}

void WebPage::Present(const DrawList& list) {
    if (!renderer_) return;
    emscripten_webgl_make_context_current(context_);
    // As the desktop's kept back buffer: only what changed since the last picture is drawn
    // again, unless the canvas was resized or shown again.
    const bool partial = kept_.Plan(list, kDamageRects, redrawWhole_);
    redrawWhole_ = false;
    // Nothing on screen changed: the canvas already shows it.
    if (partial && kept_.Rects().empty()) return;
    renderer_->Render(list, fbW_, fbH_, viewport_, partial ? &kept_.Rects() : nullptr,
                      &kept_.Indices(), &kept_.BackdropPlan());
    if (renderer_->BackdropLost()) kept_.ForgetBackdrop(renderer_->BackdropBroken());
    // The browser shows the canvas when this callback returns; there is no swap to call.
}

void WebPage::SetHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        if (onHidden) onHidden();
    } else {
        damaged_ = redrawWhole_ = true;
        if (onShown) onShown();
    }
}

}  // namespace hb
