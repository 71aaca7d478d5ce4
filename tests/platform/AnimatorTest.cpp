// Animation state machines: transitions on parameters, clips that hold or loop, blends, and
// events that fire once per pass, in clip-time order, in phase 7 of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Services.h"

namespace hb {
namespace {

using P = AnimProperty;

// Takes animation events and writes down what it heard, and when.
class Listener : public Component, public AnimationEventReceiver {
  public:
    std::vector<std::string> heard;
    std::vector<std::string>* order = nullptr;  // shared with an updater, for phase order
    // Records the name twice when order is set: heard answers what arrived, while order shows
    // where it fell among the updates. In tests that leave order null, heard alone is filled.
    bool OnAnimationEvent(const std::string& f) override {
        heard.push_back(f);
        if (order) order->push_back("event " + f);
        return true;
    }
};

class Updater : public Component {
  public:
    std::vector<std::string>* order = nullptr;
    // order is dereferenced without a check, so a test must set it before it runs a frame.
    void Update() override { order->push_back("update"); }
};

AnimationClipPtr MakeClip(float length, bool loop, std::vector<AnimTrack> tracks,
                          std::vector<AnimationEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->length = length;
    c->loop = loop;
    c->tracks = std::move(tracks);
    c->events = std::move(events);
    return c;
}

class AnimatorTest : public ::testing::Test {
  protected:
    // Loads an empty scene and puts one object with a Listener in it. The asserted load matters
    // because the next line dereferences the active scene; a fatal failure here keeps the test
    // body from running.
    void SetUp() override {
        engine.SetFixedStep(0.1);
        engine.SetBuildList({{"Empty", [](Scene&) {}}});
        ASSERT_TRUE(engine.LoadSceneNow("Empty"));
        object = engine.activeScene()->CreateObject("thing");
        listener = object->AddComponent<Listener>();
    }
    // One layer with the given states and transitions.
    Animator* Make(std::vector<AnimatorState> states, std::vector<AnimatorTransition> transitions,
                   std::vector<AnimatorParameter> params = {}) {
        // The controller is filled and assigned before Awake is called. After that a test can
        // drive the animator with Advance alone, choosing step lengths freely without running
        // engine frames.
        auto c = std::make_shared<AnimatorController>();
        c->parameters = std::move(params);
        c->layers.push_back({"Base", std::move(states), std::move(transitions), 0});
        auto* a = object->AddComponent<Animator>();
        a->controller = c;
        a->Awake();
        return a;
    }
    // A frame lasts the fixed 0.1 s set in SetUp, so Frames(2) moves the scene on by 0.2 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.FrameFixed(RawInput{});
    }
    // Reads back what PositionX tracks with an empty path write, since such a path addresses the
    // animator's own object.
    float X() const { return object->transform().localPosition().x; }

    Engine engine;
    GameObject* object = nullptr;
    Listener* listener = nullptr;
};

TEST_F(AnimatorTest, HoldingClipStopsOnItsLastFrameAndLoopingClipComesRound) {
    // The two keys run from 0 at 0 s to 10 at 1 s, so a quarter of a second in gives 2.5 by linear
    // interpolation.
    auto* a = Make({{"Hold", MakeClip(1.0f, false, {{"", P::PositionX, {{0, 0}, {1, 10}}}})}}, {});
    a->Advance(0.25f);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    // This carries the time to 2.25 s, well past the 1 s clip, so the value has to stay on the
    // last key instead of running on or wrapping.
    a->Advance(2.0f);
    EXPECT_FLOAT_EQ(X(), 10.0f);
    EXPECT_FALSE(a->IsAnimating());

    GameObject* other = engine.activeScene()->CreateObject("other");
    auto c = std::make_shared<AnimatorController>();
    c->layers.push_back(
        {"Base", {{"Loop", MakeClip(1.0f, true, {{"", P::PositionX, {{0, 0}, {1, 10}}}})}}, {}, 0});
    auto* loop = other->AddComponent<Animator>();
    loop->controller = c;
    // 1.25 s into a 1 s loop is 0.25 s into the second pass, which again gives 2.5. The comparison
    // has a tolerance because wrapping the time may cost some float precision.
    loop->Advance(1.25f);
    EXPECT_NEAR(other->transform().localPosition().x, 2.5f, 1e-4f);
    EXPECT_TRUE(loop->IsAnimating());
}

TEST_F(AnimatorTest, TransitionsFollowBoolAndIntegerConditionsAndWaitForExitTime) {
    const std::vector<AnimatorParameter> params = {{"go", AnimatorParameter::Kind::Bool, 0},
                                                   {"face", AnimatorParameter::Kind::Int, 0}};
    // Transitions name states by their index in this list, with -1 as the source for any state.
    // The number after the conditions is the blend time, zero here, so a state change completes at
    // once.
    auto* a = Make({{"Idle", MakeClip(1, false, {})},
                    {"Going", MakeClip(2, false, {})},
                    {"Face3", MakeClip(1, false, {})},
                    {"Back", MakeClip(1, false, {})}},
                   {{0, 1, {{"go", AnimatorCondition::Mode::If, 0}}, 0},
                    {-1, 2, {{"face", AnimatorCondition::Mode::Equals, 3}}, 0},
                    // Only once Going has played half of its clip.
                    {1, 3, {{"go", AnimatorCondition::Mode::IfNot, 0}}, 0, true, 0.5f}},
                   params);
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->SetBool("go", true);
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Going");
    a->SetBool("go", false);
    a->Advance(0.5f);  // 0.1 + 0.5 of 2 s: not yet half
    EXPECT_EQ(a->CurrentStateName(), "Going");
    // Going is now at 1.1 s of 2 s, a fraction of 0.55 and past the exit time. The state is read
    // only after one more short step, so the test holds whether the check comes before or after
    // time moves on.
    a->Advance(0.5f);
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Back");
    // No transition leaves Back by its own index, so reaching Face3 proves that the any-state
    // transition applies.
    a->SetInteger("face", 3);
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Face3");
    // An any-state transition never re-enters the state it leads to.
    a->Advance(0.3f);
    // face is still 3, so the condition still holds. The 0.4 s is the 0.1 s step that entered
    // Face3 plus the 0.3 s just played; a re-entry would have restarted the clock.
    EXPECT_FLOAT_EQ(a->CurrentTime(), 0.4f);
}

TEST_F(AnimatorTest, BlendStartsFromWhereThePropertyStood) {
    object->transform().SetLocalPosition({4, 0, 0});
    // Still has no clip, so nothing writes the position and it stays at 4 until the blend begins.
    // No parameters are declared either, yet SetBool on "go" must still drive the condition.
    auto* a =
        Make({{"Still", nullptr}, {"Zero", MakeClip(1, false, {{"", P::PositionX, {{0, 0}}}})}},
             {{0, 1, {{"go", AnimatorCondition::Mode::If, 0}}, 0.4f}});
    a->SetBool("go", true);
    a->Advance(0.2f);  // half of the blend
    // Halfway through the 0.4 s blend the value is 4 * 0.5 + 0 * 0.5 = 2.
    EXPECT_FLOAT_EQ(X(), 2.0f);
    EXPECT_TRUE(a->InTransition());
    a->Advance(0.2f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FALSE(a->InTransition());
}

TEST_F(AnimatorTest, EventsFireOncePerPassInClipTimeOrder) {
    // Listed out of order on purpose.
    auto* a = Make(
        {{"Loop", MakeClip(1.0f, true, {}, {{0.75f, "late"}, {0.0f, "start"}, {0.25f, "early"}})}},
        {});
    // An event at time 0 belongs to the first step, even though the clip starts exactly on it.
    a->Advance(0.1f);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"start"}));
    a->Advance(0.2f);  // to 0.3
    a->Advance(0.2f);  // to 0.5: nothing new
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"start", "early"}));
    listener->heard.clear();
    // One long step runs through the rest of this pass, a whole pass, and into the next.
    a->Advance(2.3f);  // 0.5 -> 2.8
    // 0.75 ends the first pass, the second pass gives all three events, and the third gives all
    // three again because 2.8 lies past 2.75: seven in total.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"late", "start", "early", "late", "start",
                                                         "early", "late"}));
}

TEST_F(AnimatorTest, HoldingClipFiresItsEndEventOnceAndShownStepsAtItsKey) {
    // Shown goes from 1 to 0 at 0.5 s. Interpolated it would be 0.2 at 0.4 s, but the object must
    // stay fully active until the key is reached.
    auto* a = Make({{"Shrink", MakeClip(0.5f, false, {{"", P::Shown, {{0, 1}, {0.5f, 0}}}},
                                        {{0.5f, "ScaleAnimation"}})}},
                   {});
    a->Advance(0.4f);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_TRUE(listener->heard.empty());
    // This step lands exactly on the clip's end, where the event and the hiding key coincide. The
    // event must still reach the listener although the same step deactivates its object.
    a->Advance(0.1f);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"ScaleAnimation"}));
    EXPECT_FALSE(object->activeSelf());
    // The time is held at the end from here on, and resting on the event's time must not fire it
    // again.
    a->Advance(1.0f);
    EXPECT_EQ(listener->heard.size(), 1u);
}

TEST_F(AnimatorTest, AdvancesAfterUpdatesInTheFrameAndReachesOnlyItsOwnObject) {
    std::vector<std::string> order;
    listener->order = &order;
    object->AddComponent<Updater>()->order = &order;
    GameObject* elsewhere = engine.activeScene()->CreateObject("elsewhere");
    auto* stranger = elsewhere->AddComponent<Listener>();
    Make({{"Once", MakeClip(1.0f, false, {}, {{0.0f, "hello"}})}}, {});
    Frames(2);
    // The event sits at time 0, so it fires in the first frame, after that frame's update. The
    // second frame adds an update alone.
    EXPECT_EQ(order, (std::vector<std::string>{"update", "event hello", "update"}));
    EXPECT_TRUE(stranger->heard.empty());
}

}  // namespace
}  // namespace hb
