// The engine's promises that the rules lean on: deferred destruction and handles, the
// creation step, the frame order, and timed sequences.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/TestAdService.h"

namespace hb {
namespace {

// Records what happens, in order.
std::vector<std::string>* gTrace = nullptr;
// Does nothing while no trace is hooked up, so a component that reports after TearDown does not
// write into a vector on its way out.
void Trace(const std::string& s) {
    if (gTrace) gTrace->push_back(s);
}

// `id` is assigned after AddComponent returns, so an Awake that runs inside that call is traced
// without a name. Tests that compare whole traces clear them after setting up.
class Probe : public Component {
  public:
    std::string id;
    void Awake() override { Trace(id + ".Awake"); }
    void Start() override { Trace(id + ".Start"); }
    void Update() override { Trace(id + ".Update"); }
    void OnDestroy() override { Trace(id + ".OnDestroy"); }
};

class EngineTest : public ::testing::Test {
  protected:
    // With a fixed step of 1/60 s the tests can turn seconds into frame counts: 60 frames are one
    // second. The position in the build list is the scene's build index, so "Other" is 1.
    void SetUp() override {
        gTrace = &trace;
        engine.SetFixedStep(1.0 / 60.0);
        engine.SetBuildList({{"Empty", [](Scene&) {}}, {"Other", [](Scene&) {}}});
        ASSERT_TRUE(engine.LoadSceneNow("Empty"));
    }
    void TearDown() override { gTrace = nullptr; }
    // Asks the engine each time instead of keeping a reference, because the active scene changes
    // when a load takes effect.
    Scene& scene() { return *engine.activeScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.FrameFixed(RawInput{});
    }
    Probe* MakeProbe(const std::string& id, GameObject* parent = nullptr) {
        GameObject* o = scene().CreateObject(id, parent);
        auto* p = o->AddComponent<Probe>();
        p->id = id;
        return p;
    }

    // Declared before the engine and so destroyed after it: members go in reverse order of
    // declaration.
    std::vector<std::string> trace;
    Engine engine;
};

// Destroy only marks the object. The tree, the lookups and the refs go on working until the frame
// ends, and then parent and child go together.
TEST_F(EngineTest, DestroyedObjectStaysUntilTheEndOfItsFrameThenRefsReadEmpty) {
    GameObject* parent = scene().CreateObject("parent");
    GameObject* child = scene().CreateObject("child", parent);
    Ref<GameObject> ref = child;
    Ref<GameObject> parentRef = parent;
    Destroy(parent);
    // Within the frame of the call everything is still there.
    EXPECT_TRUE(ref);
    EXPECT_EQ(parent->transform().childCount(), 1);
    EXPECT_EQ(scene().Find("child"), child);
    Frames(1);
    EXPECT_FALSE(ref) << "a ref must read empty after the frame of its destruction";
    EXPECT_FALSE(parentRef);
    EXPECT_TRUE(ref == nullptr);
    // The two refs pointed at different objects. Once empty, they no longer differ.
    EXPECT_TRUE(ref == parentRef) << "empty refs compare equal";
    EXPECT_EQ(scene().FindIncludingInactive("child"), nullptr);
}

TEST_F(EngineTest, DelayedDestroyHappensAtTheFirstFrameAtLeastThatLate) {
    Ref<GameObject> ref = scene().CreateObject("fx");
    Destroy(ref.get(), 3.0f);
    // 179 frames are about 2.98 s, just short of the delay. The next frame reaches 180/60 = 3 s,
    // and the object goes at the end of it.
    Frames(179);
    EXPECT_TRUE(ref);
    Frames(1);  // frame 180: exactly 3 s
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, RefsCompareIdentity) {
    // Both objects carry the same name on purpose, so a comparison by name would wrongly call them
    // equal.
    GameObject* a = scene().CreateObject("a");
    GameObject* b = scene().CreateObject("a");
    EXPECT_TRUE(Ref<GameObject>(a) == Ref<GameObject>(a));
    EXPECT_FALSE(Ref<GameObject>(a) == Ref<GameObject>(b));
}

// Awake may run once the object is first active and its build function has returned. The captured
// string shows both when it ran and what it could see.
TEST_F(EngineTest, CreationStepWaitsForFirstActivationAndForTheBuildToEnd) {
    Prefab prefab;
    prefab.name = "T";
    prefab.active = false;
    std::string seenAtAwake;
    struct Reader : Component {
        std::string value;
        std::string* out = nullptr;
        void Awake() override { *out = value; }
    };
    prefab.build = [&](GameObject& root) {
        auto* r = root.AddComponent<Reader>();
        // `out` is null until this line, so an Awake run inside AddComponent would write through a
        // null pointer.
        r->out = &seenAtAwake;
        r->value = "designer value";  // set after AddComponent: Awake must still see it
    };
    GameObject* o = scene().Instantiate(prefab, {1, 2, 0}, {0, 0, 30});
    EXPECT_EQ(seenAtAwake, "") << "inactive template: no creation step yet";
    EXPECT_EQ(o->name, "T(Clone)");
    EXPECT_FLOAT_EQ(o->transform().eulerAngles().z, 30);
    // Awake runs inside this call; no frame passes before the check.
    o->SetActive(true);
    EXPECT_EQ(seenAtAwake, "designer value");
    // Emptied so that a second Awake would show up as a fresh "designer value".
    seenAtAwake.clear();
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(seenAtAwake, "") << "the creation step runs once";
}

TEST_F(EngineTest, FrameRunsStartThenUpdateInCreationOrderAndSkipsHiddenObjects) {
    MakeProbe("a");
    Probe* b = MakeProbe("b");
    MakeProbe("c");
    b->gameObject()->SetActive(false);
    // Drops what was traced while the probes were made and hidden, leaving just the frame's own
    // calls.
    trace.clear();
    Frames(1);
    // Every Start comes before the first Update, and the hidden b gets neither.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "c.Start", "a.Update", "c.Update"}));
    trace.clear();
    b->gameObject()->SetActive(true);
    Frames(1);
    // b starts in the first frame that finds it shown, while a and c do not start again. Its
    // Update falls between theirs, because order follows creation and not the moment of being
    // shown.
    EXPECT_EQ(trace, (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "c.Update"}));
}

TEST_F(EngineTest, FixedStepTimeIsComputedNotSummed) {
    Frames(600);
    EXPECT_EQ(engine.frameCount(), 600u);
    // 1/60 has no exact binary form, so adding it 600 times would gather rounding error. Frame
    // count times step rounds far less, however long the game runs.
    EXPECT_DOUBLE_EQ(engine.time(), 600 * (1.0 / 60.0));
}

TEST_F(EngineTest, SceneLoadHappensAtTheEndOfTheFrameAndKeepsKeepAliveObjects) {
    Ref<GameObject> kept = scene().CreateObject("music");
    Ref<GameObject> gone = scene().CreateObject("board");
    engine.DontDestroyOnLoad(kept.get());
    // Only a request: the name checked next is still the old scene, and the switch comes at the
    // end of the frame.
    SceneManager::LoadScene("Other");
    EXPECT_EQ(SceneManager::activeSceneName(), "Empty");
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Other");
    EXPECT_EQ(SceneManager::activeBuildIndex(), 1);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone);
    // The very same object is found in the new scene, not a copy of it.
    EXPECT_EQ(engine.activeScene()->Find("music"), kept.get());
}

// A bad name must not leave the game without a scene: the current one stays, and the last log line
// names what was asked for.
TEST_F(EngineTest, LoadingAnUnknownSceneLogsAndStays) {
    SceneManager::LoadScene("Nowhere");
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Empty");
    ASSERT_FALSE(engine.log().lines().empty());
    EXPECT_NE(engine.log().lines().back().find("Nowhere"), std::string::npos);
}

TEST_F(EngineTest, TransformKeepsWorldPlacementWhenReparented) {
    GameObject* board = scene().CreateObject("board");
    board->transform().SetLocalScale({2, 2, 2});
    board->transform().SetLocalPosition({1, 0, 0});
    GameObject* piece = scene().CreateObject("piece");
    piece->transform().SetPosition({3, 4, 0});
    // With `true` the world placement is kept and the local values are worked out from it: x is (3
    // - 1) / 2 = 1, y is 4 / 2 = 2, and the scale is 1 / 2 = 0.5.
    piece->transform().SetParent(&board->transform(), true);
    EXPECT_FLOAT_EQ(piece->transform().position().x, 3);
    EXPECT_FLOAT_EQ(piece->transform().position().y, 4);
    EXPECT_FLOAT_EQ(piece->transform().localPosition().x, 1);
    EXPECT_FLOAT_EQ(piece->transform().localPosition().y, 2);
    EXPECT_FLOAT_EQ(piece->transform().localScale().x, 0.5f);
    EXPECT_EQ(board->transform().childCount(), 1);
    EXPECT_EQ(board->transform().GetChild(0), &piece->transform());
}

// --- timed sequences -------------------------------------------------------------------

class Runner : public Component {
  public:
    // `name` is taken by value because the routine outlives the call that starts it. A reference
    // to the caller's temporary would dangle after the first wait.
    Routine Steps(std::string name, float wait) {
        Trace(name + ":begin");
        co_await WaitForSeconds{wait};
        Trace(name + ":end@" + std::to_string(engine().frameCount()));
    }
    // Waits for another routine instead of for time. The frame number in the last trace shows
    // whether it resumed in the frame the inner one ended.
    Routine Outer() {
        Trace("outer:begin");
        co_await StartCoroutine(Steps("inner", 0.5f));
        Trace("outer:after@" + std::to_string(engine().frameCount()));
    }
    // co_return makes this a coroutine although it never waits, so it has finished by the time
    // StartCoroutine returns.
    Routine Instant() {
        Trace("instant");
        co_return;
    }
    Routine AwaitInstant() {
        co_await StartCoroutine(Instant());
        Trace("after-instant");
        co_await WaitForSeconds{0};
        Trace("later");
    }
    // Starts another routine without awaiting it, in the middle of the phase that resumes waiting
    // ones. "chain:end" therefore follows at once, while the new routine is still waiting.
    Routine Chain() {
        Trace("chain:begin");
        co_await WaitForSeconds{0.1f};
        StartCoroutine(Steps("spawned", 0.1f));
        Trace("chain:end");
    }
};

TEST_F(EngineTest, FirstStepRunsInsideTheStartingCall) {
    auto* r = scene().CreateObject("r")->AddComponent<Runner>();
    Coroutine c = r->StartCoroutine(r->Steps("s", 0.3f));
    ASSERT_EQ(trace, std::vector<std::string>{"s:begin"})
        << "the first step must not be deferred to a later frame";
    EXPECT_FALSE(c.IsDone());
    // 17 frames are about 0.283 s. The float 0.3f is a hair above 0.3, so ending in frame 18 also
    // shows that this rounding does not cost an extra frame.
    Frames(17);
    EXPECT_EQ(trace.size(), 1u);
    Frames(1);  // 0.3 s at 60 fps is exactly 18 frames
    EXPECT_EQ(trace.back(), "s:end@18");
    EXPECT_TRUE(c.IsDone());
}

TEST_F(EngineTest, NestedWaitResumesTheAwaiterOnlyWhenTheInnerRoutineFinishes) {
    auto* r = scene().CreateObject("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Outer());
    EXPECT_EQ(trace, (std::vector<std::string>{"outer:begin", "inner:begin"}));
    // The inner wait of 0.5 s ends in frame 30, so nothing new may be traced up to frame 29.
    Frames(29);
    EXPECT_EQ(trace.size(), 2u) << "the awaiter resumed before the inner routine finished";
    Frames(1);
    // The awaiter resumes in the same frame, straight after the inner routine.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer:begin", "inner:begin", "inner:end@30",
                                               "outer:after@30"}));
}

TEST_F(EngineTest, AwaitingAFinishedRoutineDoesNotSuspend) {
    auto* r = scene().CreateObject("r")->AddComponent<Runner>();
    r->StartCoroutine(r->AwaitInstant());
    // Both lines are there before any frame has run, so awaiting a finished routine went straight
    // on. The zero-second wait after it does suspend, and ends in the next frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"instant", "after-instant"}));
    Frames(1);
    EXPECT_EQ(trace.back(), "later");
}

TEST_F(EngineTest, DueRoutinesResumeInTheOrderTheyBeganWaitingAndNewWaitsAreNotDueInThePhase) {
    auto* r = scene().CreateObject("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Steps("a", 0.1f));
    r->StartCoroutine(r->Chain());
    r->StartCoroutine(r->Steps("b", 0.1f));
    // All three waits of 0.1 s fall due in frame 6 and resume as they were started: a, chain, b.
    // The routine chain starts there begins its own 0.1 s in frame 6, so it ends in frame 12.
    Frames(6);  // 0.1 s
    EXPECT_EQ(trace, (std::vector<std::string>{"a:begin", "chain:begin", "b:begin", "a:end@6",
                                               "spawned:begin", "chain:end", "b:end@6"}));
    Frames(6);
    EXPECT_EQ(trace.back(), "spawned:end@12");
}

TEST_F(EngineTest, RoutinesDieWithTheirObject) {
    GameObject* o = scene().CreateObject("r");
    auto* r = o->AddComponent<Runner>();
    r->StartCoroutine(r->Steps("s", 0.5f));
    EXPECT_EQ(engine.scheduler().AliveCount(), 1u);
    Destroy(o);
    // The wait would have ended in frame 30. Running twice as long shows that the routine was
    // dropped and not merely late.
    Frames(60);
    EXPECT_EQ(trace, std::vector<std::string>{"s:begin"});
    EXPECT_EQ(engine.scheduler().AliveCount(), 0u);
}

TEST_F(EngineTest, ManyRoutinesAliveAtOnce) {
    auto* r = scene().CreateObject("r")->AddComponent<Runner>();
    // The waits run from 0 to 0.06 s. Even those of zero seconds suspend, so all 500 are alive
    // before the first frame. Each traces a begin and an end, 1000 lines in all.
    for (int i = 0; i < 500; ++i)
        r->StartCoroutine(r->Steps("n", 0.01f * (i % 7)));
    EXPECT_EQ(engine.scheduler().AliveCount(), 500u);
    Frames(60);
    EXPECT_EQ(engine.scheduler().AliveCount(), 0u);
    EXPECT_EQ(trace.size(), 1000u);
}

// --- random ----------------------------------------------------------------------------

// --- remembered lookups and the interface's own layout --------------------------------------

TEST_F(EngineTest, RememberedLookupsSeeComponentsAddedLater) {
    GameObject* o = scene().CreateObject("o");
    // Asking before anything is there matters: a remembered "none" has to be given up when a
    // component is added, for the exact type and for its base.
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o->GetComponent<Component>(), nullptr);
    auto* p = o->AddComponent<Probe>();
    EXPECT_EQ(o->GetComponent<Probe>(), p);
    EXPECT_EQ(o->GetComponent<Component>(), p) << "a base kind finds the first of its kind";
    o->AddComponent<Probe>();
    EXPECT_EQ(o->GetComponent<Probe>(), p) << "still the first";
}

// The state is read after each change, so an answer kept too long shows up at the next check. The
// changes go through the parent, a new parent and the object itself.
TEST_F(EngineTest, RememberedShownStateFollowsEveryChangeOfTheTree) {
    GameObject* a = scene().CreateObject("a");
    GameObject* b = scene().CreateObject("b");
    GameObject* child = scene().CreateObject("child", a);
    EXPECT_TRUE(child->activeInHierarchy());
    a->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy()) << "a hidden parent hides it";
    // Nothing is switched on or off here. The child comes into view purely because its new parent
    // is shown while the old one is hidden.
    child->transform().SetParent(&b->transform(), false);
    EXPECT_TRUE(child->activeInHierarchy()) << "moved under a shown parent";
    b->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    b->SetActive(true);
    child->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(child->activeSelf());
}

TEST_F(EngineTest, InterfaceFollowsItsRectanglesItsTreeAndTheScreen) {
    engine.SetScreenSize(900, 1600);
    GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* panel = scene().CreateObject("Panel", canvas);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 100};
    GameObject* piece = scene().CreateObject("Piece");
    Frames(1);
    // The panel is 200 wide and centred on a screen of 900, so its left edge is (900 - 200) / 2 =
    // 350.
    EXPECT_FLOAT_EQ(rt->screenRect().x, 350);

    // A rectangle edited in a frame where something else moves too: laid out next frame.
    rt->anchoredPosition = {100, 0};
    // The piece is outside the canvas. Its move must not hide the edited rectangle from the
    // layout, which shifts by 100 to 450.
    piece->transform().SetLocalPosition({1, 0, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(rt->screenRect().x, 450);

    // Given a new parent: laid out inside it.
    GameObject* side = scene().CreateObject("Side", canvas);
    auto* sideRt = side->AddComponent<RectTransform>();
    // Anchored and pivoted at the left middle, Side covers 0..300 with its centre at 150. The
    // panel's centre goes 100 to the right of that and its left edge 100 back, which gives 150.
    sideRt->anchorMin = sideRt->anchorMax = {0, 0.5f};
    sideRt->pivot = {0, 0.5f};
    sideRt->sizeDelta = {300, 300};
    panel->transform().SetParent(&side->transform(), false);
    Frames(1);
    EXPECT_FLOAT_EQ(rt->screenRect().x, 150 + 100 - 100);

    // A new screen size lays everything out again.
    engine.Frame(1.0 / 60.0, RawInput{}, 450, 800);
    EXPECT_FLOAT_EQ(rt->screenRect().x, (150 + 100 - 100) * 0.5f);
}

// The interface is laid out again only for the tree changes it can see: a canvas that comes
// back into view, by whatever road, is laid out with what changed while it was hidden.
TEST_F(EngineTest, ACanvasBackInViewIsLaidOutWithWhatChangedWhileItWasHidden) {
    // Plain function pointers are enough because the lambdas capture nothing. The objects are
    // passed in, since each round of the loop makes new ones.
    struct Case {
        const char* name;
        void (*hide)(GameObject* holder, GameObject* canvas);
        void (*show)(GameObject* holder, GameObject* canvas);
    };
    const Case cases[] = {
        {"its holder hidden, then shown", [](GameObject* h, GameObject*) { h->SetActive(false); },
         [](GameObject* h, GameObject*) { h->SetActive(true); }},
        {"itself hidden, then shown", [](GameObject*, GameObject* c) { c->SetActive(false); },
         [](GameObject*, GameObject* c) { c->SetActive(true); }},
        {"its holder hidden, then taken from it",
         [](GameObject* h, GameObject*) { h->SetActive(false); },
         [](GameObject*, GameObject* c) { c->transform().SetParent(nullptr, false); }},
    };
    engine.SetScreenSize(900, 1600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* holder = scene().CreateObject("Holder");
        GameObject* canvas = scene().CreateObject("Canvas", holder);
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto* rt = scene().CreateObject("Panel", canvas)->AddComponent<RectTransform>();
        rt->sizeDelta = {200, 100};
        Frames(1);
        ASSERT_FLOAT_EQ(rt->screenRect().x, 350);

        c.hide(holder, canvas);
        Frames(1);
        // Edited while out of view: the rectangle must keep its old 350 until the canvas is shown,
        // and then take up the edit as 450.
        rt->anchoredPosition = {100, 0};
        scene().CreateObject("Shard");  // the world changes in the same frame
        Frames(1);
        ASSERT_FLOAT_EQ(rt->screenRect().x, 350) << "a hidden canvas is not laid out";

        c.show(holder, canvas);
        Frames(1);
        EXPECT_FLOAT_EQ(rt->screenRect().x, 450);
        Destroy(holder);
        // In the last case the canvas no longer hangs under the holder, so destroying the holder
        // would leave it behind.
        Destroy(canvas);
        // Carries out both destructions before the next case creates objects of the same names.
        Frames(1);
    }
}

// --- when the next frame is due (what lets a window sleep) ---------------------------------

TEST_F(EngineTest, NextFrameIsDueNowUntilTheSceneHasStayedStillForAWhile) {
    Frames(1);
    GameObject* o = scene().CreateObject("mover");
    Frames(1);
    // Runs for three times the quiet limit, so staying awake must come from the movement and not
    // from too few frames having passed.
    for (int i = 0; i < 3 * Engine::kQuietFramesBeforeSleep; ++i) {
        o->transform().SetLocalPosition({i * 0.1f, 0, 0});  // moves every frame
        Frames(1);
        ASSERT_LE(engine.NextFrameDue(), engine.time()) << "frame " << i;
    }
    // One frame short of the limit, so the engine still wants the next frame at once. The single
    // frame after it completes the quiet stretch.
    Frames(Engine::kQuietFramesBeforeSleep - 1);
    EXPECT_LE(engine.NextFrameDue(), engine.time()) << "a short pause is not sleep yet";
    Frames(1);
    EXPECT_EQ(engine.NextFrameDue(), std::numeric_limits<double>::infinity())
        << "nothing waits and nothing moves: nothing is due";

    // A held pointer keeps frames coming (a drag may start any moment), still scene or not.
    RawInput held;
    // The scene itself stays still for twice the limit, which leaves the held button as the reason
    // to stay awake.
    held.mouseHeld = true;
    for (int i = 0; i < 2 * Engine::kQuietFramesBeforeSleep; ++i)
        engine.FrameFixed(held);
    EXPECT_LE(engine.NextFrameDue(), engine.time());
}

// NextFrameDue gives a point in engine time, the earliest of all that is pending. The test adds
// nearer and nearer reasons, then lets them pass one by one.
TEST_F(EngineTest, AStillSceneIsDueAtItsEarliestWaitDestructionOrRequest) {
    auto* r = scene().CreateObject("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Steps("late", 2.0f));
    const double begun = engine.time();
    scene().Destroy(scene().CreateObject("fx"), 1.5f);
    // The quiet stretch has to be over first; until then the answer is simply "now", whatever is
    // waiting.
    Frames(Engine::kQuietFramesBeforeSleep + 1);
    EXPECT_NEAR(engine.NextFrameDue(), begun + 1.5, 1e-9) << "the delayed destruction first";

    engine.RequestFrameBy(engine.time() + 0.25);
    EXPECT_NEAR(engine.NextFrameDue(), engine.time() + 0.25, 1e-9) << "then a requested frame";
    // This one counts from now, whereas RequestFrameBy takes a point in time. Half a second is
    // later than the pending quarter, so the answer stays.
    Time::RequestFrameWithin(0.5f);  // a later request does not push the earlier one back
    EXPECT_NEAR(engine.NextFrameDue(), engine.time() + 0.25, 1e-9);
    // 15 frames are exactly 0.25 s. With the request used up, the destruction is the earliest
    // again.
    Frames(15);  // past the request: it is forgotten
    EXPECT_NEAR(engine.NextFrameDue(), begun + 1.5, 1e-9);

    // An answer of the advertising service counts too.
    engine.ads().Load("unit", {});
    EXPECT_NEAR(engine.NextFrameDue(), engine.time() + TestAdService::kLoadDelay, 1e-9);
    while (scene().Find("fx"))
        Frames(1);
    // The object's going is itself a change, so the quiet count starts over. It has to fit into
    // the half second between 1.5 s and 2 s, which is 30 frames.
    Frames(Engine::kQuietFramesBeforeSleep);
    EXPECT_NEAR(engine.NextFrameDue(), begun + 2.0, 1e-9) << "then the routine's wait";
    // rfind with position 0 tests how the line begins; the frame number after "late:end" is left
    // open.
    while (trace.back().rfind("late:end", 0) != 0)
        Frames(1);
    Frames(Engine::kQuietFramesBeforeSleep);
    EXPECT_EQ(engine.NextFrameDue(), std::numeric_limits<double>::infinity());
}

TEST(RandomTest, RangeIsUniformHalfOpenAndMinWhenEmpty) {
    // The fixed seed makes each run draw the same numbers, so the count check cannot fail by
    // chance from one run to the next.
    RandomSource r(7);
    int counts[4] = {};
    for (int i = 0; i < 40000; ++i) {
        const int v = r.Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        ++counts[v];
    }
    for (int c : counts)
        EXPECT_NEAR(c, 10000, 600);
    EXPECT_EQ(r.Range(0, 0), 0);
    // With the maximum below the minimum there is nothing to draw from, and the minimum comes
    // back.
    EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(RandomTest, SameSeedSameSequenceAndQueueComesFirst) {
    RandomSource a(42), b(42);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    // Queued values are handed out first, in the order they were queued. 3 lies within 0..5; 9
    // does not, so it gives 0 and leaves an error text.
    a.Queue(3);
    a.Queue(9);
    EXPECT_EQ(a.Range(0, 6), 3);
    EXPECT_EQ(a.Range(0, 6), 0) << "an out-of-range queued value gives min";
    EXPECT_FALSE(a.error().empty());
    // The rejected value was used up as well, so it cannot spoil a later draw.
    EXPECT_EQ(a.queued(), 0u);
}

// --- input -----------------------------------------------------------------------------

TEST(InputTest, MousePressDragReleaseIsOnePressAndOneTouch) {
    // The mouse is reported as a single touch. Each Sample compares the new state with the one
    // before, so the same raw input sampled twice gives Began and then Stationary.
    InputState in;
    RawInput raw;
    raw.mouseHeld = true;
    raw.mouseX = 10;
    raw.mouseY = 20;
    in.Sample(raw);
    EXPECT_TRUE(in.pointerDown());
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    in.Sample(raw);
    EXPECT_FALSE(in.pointerDown()) << "a held pointer taps once";
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    raw.mouseX = 50;
    in.Sample(raw);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    // The pointer went from 10 to 50, and the difference belongs to this one sample.
    EXPECT_FLOAT_EQ(in.touches()[0].deltaPosition.x, 40);
    raw.mouseHeld = false;
    // The released touch is still listed for one sample, as Ended, so that readers can see it go.
    // The sample after that lists none.
    in.Sample(raw);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(in.pointerUp());
    in.Sample(raw);
    EXPECT_TRUE(in.touches().empty());
}

TEST(InputTest, TouchPhasesFollowFingerIds) {
    InputState in;
    RawInput raw;
    raw.touches = {{7, 1, 1}};
    in.Sample(raw);
    EXPECT_TRUE(in.pointerDown());
    // A second finger begins its own touch but does not count as a new pointer press, because the
    // first is still down.
    raw.touches = {{7, 1, 1}, {8, 5, 5}};
    in.Sample(raw);
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Began);
    EXPECT_FALSE(in.pointerDown());
    // Finger 7 is missing from the raw input, yet two touches are listed: the remaining finger 8
    // and, after it, finger 7 once more as Ended.
    raw.touches = {{8, 5, 5}};
    in.Sample(raw);
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Ended);
}

}  // namespace
}  // namespace hb
