#include "platform/web/WebLoop.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/SpriteSheet.h"

namespace hb {

double WebClock::Tick(double nowMs) {
    double dt = kWebResumeDt;
    if (!fresh_) dt = std::clamp((nowMs - lastMs_) / 1000.0, 0.0, kWebMaxFrameDt);
    fresh_ = false;
    lastMs_ = nowMs;
    return held_ ? 0.0 : dt;
}

namespace {

struct Loop {
    WebPage* page;
    FrameClient* client;
    WebLoopOptions options;
    WebClock clock;
    DrawList list;
    // A browser's WebGL may well fill its pixels on the CPU (no GPU, or one it will not
    // use), where every triangle costs: the page draws meshes from sprites.
    SpriteSheet sprites;
    DrawPacer pacer;
    bool firstFrame = true;
};

void RunLater(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    loop.options.afterFirstFrame();
    loop.clock.Freeze();
}

void RunFrame(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    WebPage& page = *loop.page;
    if (page.Hidden()) {
        // Browsers stop animation frames for hidden pages, but not every one does at once.
        loop.clock.Freeze();
        return;
    }
    if (loop.client->QuitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    page.Resize();
    const double now = emscripten_get_now();
    const RawInput input = page.SampleInput(now / 1000.0);
    const double dt = loop.clock.Tick(now);
    const ViewportRect viewport = page.Viewport();
    loop.client->Frame(dt, input, viewport.width, viewport.height);
    if (loop.options.afterFrame) loop.options.afterFrame();

    // Not yet: what changed waits for the next picture (damage and redraws stay asked for).
    if (!loop.pacer.Due(now)) return;
    const bool damaged = page.TakeDamage();
    if (loop.firstFrame || damaged || loop.client->NeedsRedraw()) {
        loop.pacer.Drew(now);
        loop.list.Clear();
        loop.client->BuildDrawList(loop.list);
        page.Present(loop.list);
        if (loop.firstFrame) {
            if (loop.options.onPhase) loop.options.onPhase("first frame");
            // A timeout of 0: after this animation frame, once the picture has gone out.
            if (loop.options.afterFirstFrame) emscripten_async_call(RunLater, &loop, 0);
        }
        loop.firstFrame = false;
    }
}

}  // namespace

WebClock& StartWebLoop(WebPage& page, FrameClient& client, const WebLoopOptions& options) {
    // Lives as long as the page.
    Loop* loop = new Loop{&page, &client, options, {}, {}, {},
                          DrawPacer(page.SoftwareGl() ? kSoftwareGlDrawInterval : 0), true};
    loop->list.sprites = &loop->sprites;
    page.onShown = [loop, previous = page.onShown] {
        loop->clock.Freeze();
        if (previous) previous();
    };
    // 0 frames a second: the browser's own animation frames, in step with the display.
    emscripten_set_main_loop_arg(RunFrame, loop, 0, EM_FALSE);
    return loop->clock;
}

}  // namespace hb
