/*
 * Binds the game's rewarded-ad interface to a global adBreak function in the page, or forwards to
 * the test service when the page has none. Initialize picks one of the two, and later calls follow
 * that choice. With the page API, Load records a break and hands its id to JavaScript; the page's
 * callbacks return through hexbloom_ad_event to OnPageEvent, which moves that break through ready,
 * showing and over. Listeners are not called from there: answers are queued and Poll runs them, so
 * Poll has to be called regularly.
 */
#include "platform/web/WebAdService.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>

namespace hb {

namespace {

WebAdService* g_service = nullptr;  // the page has one; its events come back here

// The typeof test gives 0 for a missing global instead of throwing.
EM_JS(int, hb_ads_api_present, (), {
    return typeof globalThis.adBreak === "function" ? 1 : 0;
});

EM_JS(void, hb_ads_config, (int testMode), {
    // The API"s own test flag sits on the page"s ad script.
    var scripts = typeof document === "object" ? document.querySelectorAll("script[data-ad-client]") : [];
    for (var i = 0; i < scripts.length; i++)
        scripts[i].setAttribute("data-adbreak-test", testMode ? "on" : "off");
    if (typeof globalThis.adConfig === "function") {
        // An exception from the page's adConfig is swallowed, so initialisation still completes.
        try { globalThis.adConfig({preloadAdBreaks: "on", sound: "on"}); } catch (e) {}
    }
});

// Starts ad break `id`; every callback of the API comes back through hexbloom_ad_event.
// Returns 0, or 1 when adBreak threw (the load fails at once).
EM_JS(int, hb_ads_break, (int id, const char* unit), {
    var tell = function(kind, status) {
        // ccall copies the strings for the duration of the call only; the C++ side makes its own
        // copies.
        Module["ccall"]("hexbloom_ad_event", null, ["number", "string", "string"],
                        [id, kind, status || ""]);
    };
    var shows = (Module["hexbloomAdShows"] = Module["hexbloomAdShows"] || {});
    try {
        globalThis.adBreak({
            type: "reward",
            name: UTF8ToString(unit),
            beforeReward: function(showAdFn) { shows[id] = showAdFn; tell("ready"); },
            adDismissed: function() { tell("dismissed"); },
            adViewed: function() { tell("viewed"); },
            adBreakDone: function(info) {
                // Once the break is done its show function is dropped, so a later hb_ads_show for
                // this id returns 1.
                delete shows[id];
                // A missing breakStatus becomes "other", which ErrorFor maps to Unknown.
                tell("done", info && info.breakStatus ? String(info.breakStatus) : "other");
            },
        });
        return 0;
    } catch (e) {
        return 1;
    }
});

// Calls the show function kept by beforeReward. It is deleted before the call, so each one runs at
// most once; returns 1 when there is none or it throws.
EM_JS(int, hb_ads_show, (int id), {
    var shows = Module["hexbloomAdShows"] || {};
    var show = shows[id];
    if (typeof show !== "function") return 1;
    delete shows[id];
    try { show(); return 0; } catch (e) { return 1; }
});

}  // namespace

WebAdService::WebAdService(TestAdService& fallback) : fallback_(fallback) {
    g_service = this;
}

WebAdService::~WebAdService() {
    // Only clears the pointer if it is still this object, so destroying an older service does not
    // disconnect a newer one.
    if (g_service == this) g_service = nullptr;
}

bool WebAdService::IsInitialized() const {
    return mode_ == Mode::Test ? fallback_.IsInitialized() : initialized_;
}

AdErrorKind WebAdService::ErrorFor(const std::string& s) {
    if (s == "notReady" || s == "ignored") return AdErrorKind::NotReady;
    if (s == "timeout") return AdErrorKind::Timeout;
    if (s == "noAdPreloaded" || s == "frequencyCapped") return AdErrorKind::NoFill;
    if (s == "error") return AdErrorKind::Internal;
    if (s == "invalid") return AdErrorKind::InvalidArgument;
    return AdErrorKind::Unknown;
}

void WebAdService::Initialize(const std::string& gameId, bool testMode,
                              AdInitializationListenerRef listener) {
    // Decided on the first call only: an adBreak that appears in the page afterwards is not picked
    // up.
    if (mode_ == Mode::Undecided) {
        mode_ = hb_ads_api_present() ? Mode::Page : Mode::Test;
        if (mode_ == Mode::Test) {
            EM_ASM({
                console.warn("hexbloom: the page has no rewarded ad placement API (offline?); " +
                             "the test ad service shows its own test ads");
            });
        }
    }
    if (mode_ == Mode::Test) {
        fallback_.Initialize(gameId, testMode, listener);
        return;
    }
    hb_ads_config(testMode ? 1 : 0);
    initialized_ = true;
    // The listener reference is captured by value and resolved when Poll runs the answer, so a
    // listener gone by then is skipped.
    answers_.push_back([listener] {
        if (AdInitializationListener* l = listener.get()) l->OnInitializationComplete();
    });
}

void WebAdService::Load(const std::string& adUnitId, AdLoadListenerRef listener) {
    if (mode_ == Mode::Test) {
        fallback_.Load(adUnitId, listener);
        return;
    }
    // Also reached when Initialize was never called, since the mode is then still Undecided.
    if (!initialized_) {
        answers_.push_back([listener, adUnitId] {
            if (AdLoadListener* l = listener.get())
                l->OnAdFailedToLoad(adUnitId, AdErrorKind::NotInitialized,
                                    "the ad service is not initialised");
        });
        return;
    }
    Break b;
    b.id = nextId_++;
    b.adUnitId = adUnitId;
    b.load = listener;
    // Recorded before the page is called, because OnPageEvent ignores ids it cannot find and the
    // page may answer at once.
    breaks_.push_back(b);
    // The page may answer inside this call; those answers wait for the next frame.
    if (hb_ads_break(b.id, adUnitId.c_str()) != 0) OnPageEvent(b.id, "done", "error");
}

void WebAdService::Show(const std::string& adUnitId, AdShowListenerRef listener) {
    if (mode_ == Mode::Test) {
        fallback_.Show(adUnitId, listener);
        return;
    }
    // Takes the oldest usable break: with two ready loads of one unit, the first loaded is shown
    // first.
    auto it = std::find_if(breaks_.begin(), breaks_.end(), [&](const Break& b) {
        return b.adUnitId == adUnitId && b.ready && !b.showing && !b.over;
    });
    if (it == breaks_.end()) {
        answers_.push_back([listener, adUnitId] {
            if (AdShowListener* l = listener.get())
                l->OnShowFailure(adUnitId, AdErrorKind::NotReady, "no ad is loaded for this unit");
        });
        return;
    }
    // Set before hb_ads_show, since OnPageEvent drops "viewed" and "dismissed" for a break that is
    // not showing. OnShowStart is likewise queued first, so it precedes any completion or failure.
    it->showing = true;
    it->show = listener;
    const int id = it->id;
    answers_.push_back([listener, adUnitId] {
        if (AdShowListener* l = listener.get()) l->OnShowStart(adUnitId);
    });
    if (hb_ads_show(id) != 0) OnPageEvent(id, "done", "error");
}

WebAdService::Break* WebAdService::Find(int id) {
    for (Break& b : breaks_)
        if (b.id == id) return &b;
    return nullptr;
}

void WebAdService::OnPageEvent(int id, const std::string& kind, const std::string& status) {
    Break* b = Find(id);
    // Keeps the outcome single: after "viewed" sets over, the "done" that follows with status
    // "viewed" stops here.
    if (!b || b->over) return;
    const std::string unit = b->adUnitId;
    if (kind == "ready") {
        if (b->ready) return;
        b->ready = true;
        answers_.push_back([l = b->load, unit] {
            if (AdLoadListener* p = l.get()) p->OnAdLoaded(unit);
        });
    } else if ((kind == "viewed" || kind == "dismissed") && b->showing) {
        b->over = true;
        const AdShowCompletion how =
            kind == "viewed" ? AdShowCompletion::Completed : AdShowCompletion::Skipped;
        answers_.push_back([l = b->show, unit, how] {
            if (AdShowListener* p = l.get()) p->OnShowComplete(unit, how);
        });
    } else if (kind == "done") {
        b->over = true;
        if (status == "viewed" || status == "dismissed") {
            // A completion without its own callback first (some pages only send this).
            if (!b->showing) return;
            const AdShowCompletion how =
                status == "viewed" ? AdShowCompletion::Completed : AdShowCompletion::Skipped;
            answers_.push_back([l = b->show, unit, how] {
                if (AdShowListener* p = l.get()) p->OnShowComplete(unit, how);
            });
            return;
        }
        // For example, "frequencyCapped" before "ready" gives NoFill and goes to the load
        // listener; the same status during a show goes to the show listener.
        const AdErrorKind error = ErrorFor(status);
        const std::string message = "the page's ad break ended with " + status;
        if (b->showing) {
            answers_.push_back([l = b->show, unit, error, message] {
                if (AdShowListener* p = l.get()) p->OnShowFailure(unit, error, message);
            });
        } else if (!b->ready) {
            answers_.push_back([l = b->load, unit, error, message] {
                if (AdLoadListener* p = l.get()) p->OnAdFailedToLoad(unit, error, message);
            });
        }
        // A ready ad that was never shown just lapses; the next offer loads anew.
    }
}

void WebAdService::Poll(double now) {
    if (mode_ == Mode::Test) {
        fallback_.Poll(now);
        return;
    }
    // Swapped out first, so a listener may call Load or Show while the loop runs; answers queued
    // then wait for the next Poll.
    std::vector<std::function<void()>> due;
    due.swap(answers_);
    for (auto& answer : due) answer();
    // Finished breaks can go because queued answers hold their own copies of the listener and
    // unit.
    std::erase_if(breaks_, [](const Break& b) { return b.over; });
}

}  // namespace hb

// C linkage keeps the name unmangled and KEEPALIVE stops the linker dropping it, as ccall looks it
// up by name. Events arriving with no service alive are ignored.
extern "C" EMSCRIPTEN_KEEPALIVE void hexbloom_ad_event(int id, const char* kind,
                                                      const char* status) {
    if (hb::g_service) hb::g_service->OnPageEvent(id, kind ? kind : "", status ? status : "");
}
