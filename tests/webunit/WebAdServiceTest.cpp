// The page's rewarded ads through a stand-in adBreak put on the global object (as a test
// page injects one): a whole rewarded break, a skip, the failure kinds, answers only at the
// start of a frame even when the page answers at once, nothing for a listener that is gone,
// and the test service (said once) when the page has no adBreak.
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/web/WebAdService.h"

namespace hb {
namespace {

// Every answer any ear heard, kept outside the ears so it outlives them.
std::vector<std::string> g_everHeard;

class Ear : public Component,
            public AdInitializationListener,
            public AdLoadListener,
            public AdShowListener {
  public:
    struct Log : std::vector<std::string> {
        void push_back(const std::string& s) {
            g_everHeard.push_back(s);
            std::vector<std::string>::push_back(s);
        }
    };
    Log heard;
    void OnInitializationComplete() override { heard.push_back("init"); }
    void OnInitializationFailed(AdErrorKind e, const std::string&) override {
        heard.push_back(std::string("init-failed ") + AdErrorName(e));
    }
    void OnAdLoaded(const std::string& u) override { heard.push_back("loaded " + u); }
    void OnAdFailedToLoad(const std::string& u, AdErrorKind e, const std::string&) override {
        heard.push_back("load-failed " + u + " " + AdErrorName(e));
    }
    void OnShowFailure(const std::string& u, AdErrorKind e, const std::string&) override {
        heard.push_back("show-failed " + u + " " + AdErrorName(e));
    }
    void OnShowStart(const std::string& u) override { heard.push_back("started " + u); }
    void OnShowClick(const std::string& u) override { heard.push_back("clicked " + u); }
    void OnShowComplete(const std::string& u, AdShowCompletion s) override {
        heard.push_back("complete " + u + " " +
                        (s == AdShowCompletion::Completed ? "completed"
                         : s == AdShowCompletion::Skipped ? "skipped"
                                                          : "unknown"));
    }
};

// The stand-in: records what the game asked, and plays `plan` when an ad is shown
// ("viewed", "dismissed", or a failing breakStatus); with `loadStatus` set the break ends
// with it before any ad is ready. Everything is answered inside the call, the hardest case.
EM_JS(void, hb_test_install_stand_in, (const char* plan, const char* loadStatus), {
    var s = globalThis.standIn = {calls: [], plan: UTF8ToString(plan),
                                  loadStatus: UTF8ToString(loadStatus)};
    globalThis.adConfig = function(c) { s.calls.push("config"); };
    globalThis.adBreak = function(o) {
        s.calls.push(o.type + ":" + o.name);
        if (s.loadStatus) { o.adBreakDone({breakStatus: s.loadStatus}); return; }
        o.beforeReward(function() {
            s.calls.push("show");
            if (s.plan === "viewed") o.adViewed();
            else if (s.plan === "dismissed") o.adDismissed();
            o.adBreakDone({breakStatus: s.plan});
        });
    };
});

EM_JS(void, hb_test_remove_stand_in, (), {
    delete globalThis.adBreak;
    delete globalThis.adConfig;
});

EM_JS(char*, hb_test_stand_in_calls, (), {
    var t = globalThis.standIn ? globalThis.standIn.calls.join(",") : "";
    var n = lengthBytesUTF8(t) + 1;
    var p = _malloc(n);
    stringToUTF8(t, p, n);
    return p;
});

void InstallStandIn(const char* plan, const char* loadStatus = "") {
    hb_test_install_stand_in(plan, loadStatus);
}

void RemoveStandIn() {
    hb_test_remove_stand_in();
}

std::string StandInCalls() {
    char* text = hb_test_stand_in_calls();
    std::string s = text;
    free(text);
    return s;
}

class WebAdServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.log().echoToStderr = false;
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetBuildList({{"Ears", [this](Scene& s) {
                                  ear = s.CreateObject("Ear")->AddComponent<Ear>();
                              }},
                             {"Empty", [](Scene&) {}}});
        ASSERT_TRUE(engine.LoadSceneNow("Ears"));
        engine.SetAds(&service);
        Frame();
    }
    void TearDown() override {
        engine.SetAds(nullptr);
        RemoveStandIn();
    }
    void Frame() { engine.FrameFixed(RawInput{}); }

    Engine engine;
    WebAdService service{engine.testAds()};
    Ear* ear = nullptr;
};

TEST_F(WebAdServiceTest, AWatchedBreakLoadsShowsAndCompletesAtFrameStarts) {
    InstallStandIn("viewed");
    service.Initialize("game", true, Ref<Ear>(ear));
    EXPECT_TRUE(service.UsingPageApi());
    service.Load("Rewarded_Android", Ref<Ear>(ear));
    EXPECT_TRUE(ear->heard.empty()) << "the page answered at once; the game hears it next frame";
    Frame();
    EXPECT_EQ(static_cast<std::vector<std::string>&>(ear->heard),
              (std::vector<std::string>{"init", "loaded Rewarded_Android"}));
    service.Show("Rewarded_Android", Ref<Ear>(ear));
    EXPECT_EQ(ear->heard.size(), 2u);
    Frame();
    EXPECT_EQ(static_cast<std::vector<std::string>&>(ear->heard),
              (std::vector<std::string>{"init", "loaded Rewarded_Android",
                                                    "started Rewarded_Android",
                                                    "complete Rewarded_Android completed"}));
    EXPECT_EQ(StandInCalls(), "config,reward:Rewarded_Android,show");
    // One completion per show: the break's closing adBreakDone adds nothing.
    Frame();
    EXPECT_EQ(ear->heard.size(), 4u);
}

TEST_F(WebAdServiceTest, ADismissedAdIsASkip) {
    InstallStandIn("dismissed");
    service.Initialize("game", true, Ref<Ear>(ear));
    service.Load("u", Ref<Ear>(ear));
    Frame();
    service.Show("u", Ref<Ear>(ear));
    Frame();
    EXPECT_EQ(ear->heard.back(), "complete u skipped");
}

struct FailCase {
    const char* name;
    const char* loadStatus;  // the break ends before an ad is ready
    const char* showPlan;    // or during the show
    const char* heard;
};

class WebAdFailureTest : public WebAdServiceTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(WebAdFailureTest, BreakStatusBecomesTheFailureKind) {
    const FailCase& c = GetParam();
    InstallStandIn(c.showPlan, c.loadStatus);
    service.Initialize("game", false, Ref<Ear>(ear));
    service.Load("u", Ref<Ear>(ear));
    Frame();
    if (*c.showPlan) {
        service.Show("u", Ref<Ear>(ear));
        Frame();
    }
    EXPECT_EQ(ear->heard.back(), c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, WebAdFailureTest,
    ::testing::Values(FailCase{"NoAdPreloaded", "noAdPreloaded", "", "load-failed u NoFill"},
                      FailCase{"FrequencyCapped", "frequencyCapped", "", "load-failed u NoFill"},
                      FailCase{"NotReady", "notReady", "", "load-failed u NotReady"},
                      FailCase{"Timeout", "timeout", "", "load-failed u Timeout"},
                      FailCase{"ErrorDuringShow", "", "error", "show-failed u Internal"},
                      FailCase{"OtherDuringShow", "", "other", "show-failed u Unknown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebAdServiceTest, AShowWithNothingLoadedFailsNextFrame) {
    InstallStandIn("viewed", "noAdPreloaded");
    service.Initialize("game", true, Ref<Ear>(ear));
    service.Load("u", Ref<Ear>(ear));
    service.Show("u", Ref<Ear>(ear));
    EXPECT_TRUE(ear->heard.empty());
    Frame();
    EXPECT_EQ(ear->heard.back(), "show-failed u NotReady");
}

TEST_F(WebAdServiceTest, AListenerWhoseObjectIsGoneHearsNothing) {
    InstallStandIn("viewed");
    service.Initialize("game", true, Ref<Ear>(ear));
    Frame();
    service.Load("u", Ref<Ear>(ear));  // answered by the page at once, heard next frame
    const size_t before = g_everHeard.size();
    ASSERT_TRUE(engine.LoadSceneNow("Empty"));  // the ear goes with its scene
    Frame();
    EXPECT_EQ(g_everHeard.size(), before) << "an answer reached a listener that is gone";
}

TEST_F(WebAdServiceTest, WithoutAnAdBreakTheTestServiceServes) {
    RemoveStandIn();
    service.Initialize("game", true, Ref<Ear>(ear));
    EXPECT_FALSE(service.UsingPageApi());
    Frame();
    EXPECT_TRUE(service.IsInitialized());
    EXPECT_EQ(static_cast<std::vector<std::string>&>(ear->heard),
              (std::vector<std::string>{"init"}));
    service.Load("u", Ref<Ear>(ear));
    for (int i = 0; i < 40; ++i) Frame();  // the test service answers a load after 0.5 s
    EXPECT_EQ(ear->heard.back(), "loaded u");
}

}  // namespace
}  // namespace hb
