// The test ad service: when its answers arrive (the start of the due frame, never inside
// the asking call), what each outcome answers, and that a listener whose object has gone
// hears nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/TestAdService.h"

namespace hb {
namespace {

// Hears every answer and notes whether this frame's Update had already run: answers
// belong before it, at the start of the frame.
class Ear : public Component,
            public AdInitializationListener,
            public AdLoadListener,
            public AdShowListener {
  public:
    // Kept in order of arrival, as in "31 loaded unit", so one comparison checks frame, order and
    // content together.
    std::vector<std::string> heard;  // "frame what"
    uint64_t lastUpdate = 0;
    // Once set it stays set, so a single late answer anywhere in a test is still seen at its end.
    bool answeredAfterUpdate = false;

    void Update() override { lastUpdate = engine().frameCount(); }

    void OnInitializationComplete() override { Note("init"); }
    void OnInitializationFailed(AdErrorKind e, const std::string& m) override {
        Note(std::string("init-failed ") + AdErrorName(e) + " " + m);
    }
    void OnAdLoaded(const std::string& u) override { Note("loaded " + u); }
    void OnAdFailedToLoad(const std::string& u, AdErrorKind e, const std::string& m) override {
        Note("load-failed " + u + " " + AdErrorName(e) + " - " + m);
    }
    void OnShowFailure(const std::string& u, AdErrorKind e, const std::string& m) override {
        Note("show-failed " + u + " " + AdErrorName(e) + " - " + m);
    }
    void OnShowStart(const std::string& u) override { Note("started " + u); }
    void OnShowClick(const std::string& u) override { Note("clicked " + u); }
    void OnShowComplete(const std::string& u, AdShowCompletion s) override {
        Note("complete " + u + " " +
             (s == AdShowCompletion::Completed ? "completed"
              : s == AdShowCompletion::Skipped ? "skipped"
                                               : "unknown"));
    }

  private:
    // Update stores the current frame number, so finding that same number here means this frame's
    // Update ran before the answer came.
    void Note(const std::string& what) {
        if (lastUpdate == engine().frameCount()) answeredAfterUpdate = true;
        heard.push_back(std::to_string(engine().frameCount()) + " " + what);
    }
};

class AdServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.log().echoToStderr = false;
        // A fixed step ties delays to frame counts: half a second is 30 frames and a full second
        // is 60, which is what lets the tests name exact frames.
        engine.SetFixedStep(1.0 / 60.0);
        // The builder runs on each load of "Ears" and points ear at the new component, so a test
        // that reloads the scene loses its pointer to the old one.
        engine.SetBuildList(
            {{"Ears", [this](Scene& s) { ear = s.CreateObject("Ear")->AddComponent<Ear>(); }}});
        ASSERT_TRUE(engine.LoadSceneNow("Ears"));
        Frames(1);  // frame 1: the ear starts
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.FrameFixed(RawInput{});
    }
    TestAdService& ads() { return engine.testAds(); }

    Engine engine;
    Ear* ear = nullptr;
};

// The setup leaves the engine at frame 1, so one frame and then 29 more end on frame 31, just as
// the load is answered.
TEST_F(AdServiceTest, AnswersArriveAtTheStartOfTheDueFrameNeverInsideTheCall) {
    ads().Initialize("game", true, Ref<Ear>(ear));
    ads().Load("unit", Ref<Ear>(ear));
    EXPECT_TRUE(ear->heard.empty()) << "nothing is answered inside the call";
    EXPECT_FALSE(ads().IsInitialized());
    Frames(1);
    EXPECT_TRUE(ads().IsInitialized());
    // Asked at frame 1 (time 1/60): loaded 0.5 s later, in frame 31 exactly.
    Frames(29);
    // Asked in frame 31, the show starts in frame 32 and completes 60 frames after the request, in
    // frame 91. Running 61 frames ends on 92, one past the last answer.
    ads().Show("unit", Ref<Ear>(ear));
    Frames(61);
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"2 init", "31 loaded unit", "32 started unit",
                                                    "91 complete unit completed"}));
    EXPECT_FALSE(ear->answeredAfterUpdate) << "answers come before the frame's updates";
    EXPECT_EQ(ads().pendingCount(), 0u);
    EXPECT_EQ(ads().initializeCalls(), 1);
}

struct OutcomeCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts there, with no spaces or dashes.
    const char* name;
    TestAdService::Outcome outcome;
    // The whole expected transcript: an extra, missing or reordered answer fails the case as much
    // as a wrong one.
    std::vector<std::string> heard;
};

// Deriving from the plain fixture gives each case its own engine at frame 1, so the frame numbers
// in the table hold for every outcome.
class AdServiceOutcomeTest : public AdServiceTest,
                             public ::testing::WithParamInterface<OutcomeCase> {};

// Both requests go out in frame 1 without waiting for the load, so the answers fall due in frames
// 2, 31 and 61. The 90 frames run well past the last of them.
TEST_P(AdServiceOutcomeTest, LoadAndShowAnswerAsTheOutcomeSays) {
    ads().SetOutcome(GetParam().outcome);
    ads().Load("u", Ref<Ear>(ear));
    ads().Show("u", Ref<Ear>(ear));
    Frames(90);
    EXPECT_EQ(ear->heard, GetParam().heard);
}

// Load and show are answered independently: under FailLoad the show still starts and completes,
// and under FailShow the load succeeds while the show gives no start, only a failure in frame 61.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdServiceOutcomeTest,
    ::testing::Values(OutcomeCase{"Complete",
                                  TestAdService::Outcome::Complete,
                                  {"2 started u", "31 loaded u", "61 complete u completed"}},
                      OutcomeCase{"Skip",
                                  TestAdService::Outcome::Skip,
                                  {"2 started u", "31 loaded u", "61 complete u skipped"}},
                      OutcomeCase{"FailLoad",
                                  TestAdService::Outcome::FailLoad,
                                  {"2 started u", "31 load-failed u NoFill - no test ad to show",
                                   "61 complete u completed"}},
                      OutcomeCase{"FailShow",
                                  TestAdService::Outcome::FailShow,
                                  {"31 loaded u",
                                   "61 show-failed u VideoPlayerError - test ad failed to play"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdServiceTest, ListenerWhoseObjectIsGoneHearsNothing) {
    ads().Load("unit", Ref<Ear>(ear));
    ads().Show("unit", Ref<Ear>(ear));
    // A reload in between: the old ear is destroyed with its scene.
    ASSERT_TRUE(engine.LoadSceneNow("Ears"));
    // The reload has already moved ear to the new component. The two requests still refer to the
    // old one, so an answer reaching this ear would have been delivered to the wrong object.
    Ear* fresh = ear;
    Frames(90);
    EXPECT_TRUE(fresh->heard.empty()) << "the answers were for the old ear";
    EXPECT_EQ(ads().pendingCount(), 0u) << "dropped, not kept";
}

// Parsing a name and turning the result back into text must give the same name, which ties the two
// functions to one spelling.
TEST_F(AdServiceTest, ParsesTheOutcomeNamesOfScripts) {
    for (const char* name : {"complete", "skip", "fail-load", "fail-show"}) {
        TestAdService::Outcome o;
        ASSERT_TRUE(TestAdService::ParseOutcome(name, &o)) << name;
        EXPECT_STREQ(TestAdService::OutcomeName(o), name);
    }
    TestAdService::Outcome o;
    // A valid name with one letter added, so a parser that matched only the beginning would be
    // caught.
    EXPECT_FALSE(TestAdService::ParseOutcome("completed", &o));
}

}  // namespace
}  // namespace hb
