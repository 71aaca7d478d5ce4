// hexbloom in a web page: the same engine, scenes and rules as the desktop, on the browser
// backend, with its preferences in localStorage. Also the page's test hooks:
//   hexbloom_dump(pointer)  the state dump as JSON text (or the part at a JSON pointer);
//   hexbloom_where(what)    where on the page (CSS pixels from the canvas' top-left) the
//                           piece of "cell X Y", the shown control or the world tap target
//                           (a wheel face) named `what` is, so a test can put a finger
//                           there; null when there is none;
//   hexbloom_press(name)    presses a control the page mirrors as one of its buttons;
//   hexbloom_hold_clock(on) holds the game's clock for a test (frames of no length);
//   hexbloom_seed(n)        seeds the game's random source (a benchmark's fixed board).
// web/hooks.js wraps them as Module.hexbloomDump and Module.hexbloomWhere. The script runner
// stays out of the page: its streams and parser would be a sixth of the module, and a test
// drives the page by touch anyway.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "app/GameClient.h"
#include "app/LifeCycle.h"
#include "app/StateDump.h"
#include "game/Deal.h"
#include "game/GameManager.h"
#include "game/Par.h"
#include "game/Solver.h"
#include "menus/KeyControls.h"
#include "platform/Components.h"
#include "platform/UI.h"
#include "platform/audio/AudioDevice.h"
#include "platform/text/Font.h"
#include "platform/web/LocalStoragePrefStore.h"
#include "platform/web/PageFont.h"
#include "platform/web/WebAdService.h"
#include "platform/web/WebBackend.h"
#include "scenes/Scenes.h"

namespace hb {
namespace {

// One console line, as the desktop's one line on stderr.
void ConsoleLine(const std::string& text) {
    EM_ASM({ console.warn(UTF8ToString($0)); }, ("hexbloom: " + text).c_str());
}

// Everything the page keeps alive; made once and never freed.
struct WebApp {
    Engine engine;
    std::unique_ptr<LocalStoragePrefStore> prefs;
    Font font;
    std::unique_ptr<AudioDevice> audio;
    std::unique_ptr<GameClient> client;
    std::unique_ptr<WebAdService> ads;
    WebPage page;
    std::string lastText;  // what the last hook call returns to JavaScript
    std::string mirrored;  // the controls last mirrored as the page's buttons
    WebClock* clock = nullptr;  // the frame loop's, once it runs
};

// The page's screen-reader layer, after every frame: what the game said goes to the live
// region, and the controls a press could reach now become the page's own buttons (only
// when they changed, so a screen reader's place in them is kept).
void FollowForScreenReaders(WebApp& app) {
    for (const std::string& text : app.engine.TakeAnnouncements()) {
        EM_ASM({ if (Module.hexbloomAnnounce) Module.hexbloomAnnounce(UTF8ToString($0)); },
               text.c_str());
    }
    nlohmann::json list = nlohmann::json::array();
    for (GameObject* o : ReachableControls(app.engine.activeScene()))
        list.push_back({{"name", o->name}, {"label", SpokenLabel(*o)}});
    std::string text = list.dump();
    if (text == app.mirrored) return;
    app.mirrored = std::move(text);
    EM_ASM({ if (Module.hexbloomMirror) Module.hexbloomMirror(JSON.parse(UTF8ToString($0))); },
           app.mirrored.c_str());
}

WebApp* g_app = nullptr;

// What the intro's first picture does not need, run once it is up: the audio output (a
// Web Audio context takes tens of milliseconds to make) and the game scene's templates,
// clips and music (the page has no thread to make them on beside the game). The intro's
// clock starts after this, so its motion plays whole and smooth.
void LaterStart(WebApp& app) {
    app.audio->BeginOpen();
    const std::string notice = app.audio->TakeNotice();
    if (!notice.empty()) ConsoleLine(notice);
    scenes::PrepareAssets();
    scenes::PrepareMusic();
}

int Start() {
    auto* app = new WebApp;
    g_app = app;
    Engine& engine = app->engine;
    engine.SetBuildList(scenes::BuildList());
    UISystem::Install(engine);

    std::string notice;
    app->prefs = LocalStoragePrefStore::Open(LocalStorageBackend(), &notice);
    if (!notice.empty()) ConsoleLine(notice);
    app->prefs->onNotice = ConsoleLine;
    engine.SetPrefs(app->prefs.get());

    std::string error;
    if (!app->page.Open("#canvas", &error)) {
        ConsoleLine(error);
        EM_ASM({ if (Module.hexbloomFailed) Module.hexbloomFailed(UTF8ToString($0)); },
               error.c_str());
        return 1;
    }
    // The font is built into the module (the page has no files to find one in).
    if (!app->font.LoadMemory(kPageFont, kPageFontSize, "the page's font", &error))
        ConsoleLine(error);  // the game still plays, unlabelled
    // The output opens after the first picture (see LaterStart); until then it is silent,
    // and nothing sounds before the first gesture anyway.
    app->audio = AudioDevice::OpenLater();
    engine.SetAudio(app->audio.get());
    app->client = std::make_unique<GameClient>(engine, &app->font, app->audio.get());

    // Rewarded ads through the page's placement API, or the test service's own card.
    // The page shares through the system's share sheet where there is one, else the
    // clipboard.
    engine.shareHook = [](const std::string& text) {
        EM_ASM(
            {
                const line = UTF8ToString($0);
                if (navigator.share) {
                    navigator.share({text : line}).catch(function() {});
                } else if (navigator.clipboard) {
                    navigator.clipboard.writeText(line).catch(function() {});
                }
            },
            text.c_str());
    };
    engine.testAds().showCard = true;
    app->ads = std::make_unique<WebAdService>(engine.testAds());
    engine.SetAds(app->ads.get());

    // A page cannot close itself: the menu's way out stays in the scene, hidden.
    engine.SetCanQuit(false);
    // A new board every visit, as every desktop launch.
    engine.random().Seed(std::random_device{}());
    app->page.Resize();
    engine.SetScreenSize(app->page.Viewport().width, app->page.Viewport().height);
    // The same start as the desktop's: the first scene of the build list (the intro).
    engine.LoadSceneNow(engine.buildList().front().name);

    app->page.onHidden = [app] { PauseLivePlay(app->engine); };
    WebLoopOptions lo;
    lo.afterFrame = [app] { FollowForScreenReaders(*app); };
    lo.afterFirstFrame = [app] { LaterStart(*app); };
    lo.onPhase = [](const char*) {
        EM_ASM({
            Module.hexbloomFirstFrame = performance.now();
            if (Module.hexbloomStarted) Module.hexbloomStarted();
        });
    };
    app->clock = &StartWebLoop(app->page, *app->client, lo);
    return 0;
}

}  // namespace
}  // namespace hb

namespace {
// What json_pointer accepts without throwing (the page build has no exceptions to catch).
bool ValidPointer(const std::string& p) {
    if (p.empty() || p[0] != '/') return false;
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] == '~' && (i + 1 == p.size() || (p[i + 1] != '0' && p[i + 1] != '1'))) return false;
    return true;
}
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hexbloom_dump(const char* pointer) {
    hb::WebApp* app = hb::g_app;
    if (!app) return "null";
    const hb::OrderedJson state = hb::StateJson(app->engine);
    const std::string p = pointer ? pointer : "";
    if (p.empty()) {
        app->lastText = hb::ToJsonText(state);
    } else if (!ValidPointer(p)) {
        app->lastText = "null";
    } else {
        const nlohmann::ordered_json::json_pointer ptr(p);
        app->lastText = state.contains(ptr) ? hb::ToJsonText(state.at(ptr)) : "null";
    }
    return app->lastText.c_str();
}

// For the browser tests: holds the game's clock (frames still run and take touches, but
// last no time) while a test reads the board and chooses, so a slow machine never spends
// a timed game's seconds on the test's own thinking; let go, the game runs on.
EMSCRIPTEN_KEEPALIVE void hexbloom_hold_clock(int held) {
    if (hb::g_app && hb::g_app->clock) hb::g_app->clock->Hold(held != 0);
}

// For tools/bench-web.sh: the game's random source from a fixed seed, so that the next board
// dealt is the same in every run (the page otherwise seeds it from the system).
EMSCRIPTEN_KEEPALIVE void hexbloom_seed(int seed) {
    if (hb::g_app) hb::g_app->engine.random().Seed(static_cast<uint32_t>(seed));
}

// A mirrored button was pressed: the control of that name is pressed at the start of the
// next frame, as a click reaches it, if a press could still reach it then.
EMSCRIPTEN_KEEPALIVE void hexbloom_press(const char* name) {
    hb::WebApp* app = hb::g_app;
    if (!app || !name) return;
    app->engine.Post([app, wanted = std::string(name)] {
        for (hb::GameObject* o : hb::ReachableControls(app->engine.activeScene())) {
            if (o->name == wanted) {
                hb::PressControl(o);
                return;
            }
        }
    });
}

EMSCRIPTEN_KEEPALIVE const char* hexbloom_where(const char* what) {
    hb::WebApp* app = hb::g_app;
    if (!app || !what) return "null";
    app->lastText = "null";
    hb::Scene* scene = app->engine.activeScene();
    if (!scene) return app->lastText.c_str();
    bool found = false;
    hb::Vector2 at;  // viewport pixels, origin bottom-left
    // "cell X Y", read by hand: sscanf would bring the C library's scanner into the page.
    char* end = nullptr;
    const bool cell = std::strncmp(what, "cell ", 5) == 0;
    auto number = [&](const char* from) {
        return static_cast<int>(std::clamp(std::strtol(from, &end, 10), -65536L, 65536L));
    };
    const int x = cell ? number(what + 5) : 0;
    const bool hasX = cell && end != what + 5;
    const char* afterX = end;
    const int y = hasX ? number(afterX) : 0;
    if (hasX && end != afterX) {
        hb::GameManager* gm = hb::FindGameManager(scene);
        if (gm && gm->cloneArray.InRange(x, y) && gm->cam) {
            hb::GameObject* piece = gm->cloneArray(x, y).get();
            if (piece && !piece->destroyRequested()) {
                const hb::Vector3 p = gm->cam->WorldToScreenPoint(piece->transform().position());
                at = {p.x, p.y};
                found = true;
            }
        }
    } else {
        // A control of the interface, or a tap target in the world (the menu wheel's faces)
        // where the scene's camera shows its centre.
        hb::Camera* cam = nullptr;
        for (const auto& o : scene->objects())
            if (o->activeInHierarchy() && (cam = o->GetComponent<hb::Camera>())) break;
        for (const auto& o : scene->objects()) {
            if (o->name != what || o->destroyRequested() || !o->activeInHierarchy()) continue;
            if (const auto* rt = o->GetComponent<hb::RectTransform>()) {
                at = rt->screenRect().center();
            } else if (cam && o->GetComponent<hb::Collider>()) {
                const hb::Vector3 p = cam->WorldToScreenPoint(o->transform().position());
                at = {p.x, p.y};
            } else {
                continue;
            }
            found = true;
            break;
        }
    }
    if (found) {
        const hb::WebPage& page = app->page;
        const hb::ViewportRect vp = page.Viewport();
        const double cssX = (vp.x + at.x) / page.PixelRatio();
        const double cssY = (page.FramebufferHeight() - (vp.y + at.y)) / page.PixelRatio();
        app->lastText = "{\"x\":" + hb::FormatNumber(cssX) + ",\"y\":" + hb::FormatNumber(cssY) + "}";
    }
    return app->lastText.c_str();
}

// For tools/bench-web.sh: the solver's costs in this page on one dealt board: a hint from
// the full board, and par in 2 ms slices (its longest slice, the slices, par in all).
EMSCRIPTEN_KEEPALIVE const char* hexbloom_solver_timings(int mode, int seed) {
    hb::WebApp* app = hb::g_app;
    if (!app) return "null";
    const hb::BoardState board = hb::DealtBoard(mode, static_cast<uint64_t>(seed));
    double t0 = emscripten_get_now();
    hb::Solve(board, hb::kHintEffort);
    const double hint = emscripten_get_now() - t0;
    hb::ParWork work(board, {});
    double slice = 0;
    int slices = 0;
    const double start = emscripten_get_now();
    while (!work.Result()) {
        t0 = emscripten_get_now();
        work.OnFrame(false);
        slice = std::max(slice, emscripten_get_now() - t0);
        ++slices;
    }
    const double par = emscripten_get_now() - start;
    app->lastText = "{\"hintMs\":" + hb::FormatNumber(hint) +
                    ",\"longestSliceMs\":" + hb::FormatNumber(slice) +
                    ",\"parMs\":" + hb::FormatNumber(par) +
                    ",\"slices\":" + std::to_string(slices) + "}";
    return app->lastText.c_str();
}

}  // extern "C"

int main() {
    return hb::Start();
}
