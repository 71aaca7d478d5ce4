/*
 * Stands in for an ad network by queueing its answers with a due time on the engine's clock and
 * handing them over from Poll, so no listener is called from inside Initialize, Load or Show.
 * Without the card, Show queues both start and completion at once. With it, the queued answer
 * opens a card that counts down in Update, and a button press or the card's destruction puts the
 * completion into the same queue. The card holds that queue weakly, so one that outlives the
 * service ends without an answer. Nothing is delivered unless Poll keeps being called.
 */
#include "platform/TestAdService.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/UI.h"

namespace hb {

namespace {

// The card's own colours: an ad is not part of the game, and should not look like it.
constexpr Color kCardBackground{0.07f, 0.30f, 0.33f, 1};
constexpr Color kCardBand{0.05f, 0.22f, 0.25f, 1};
constexpr Color kBadge{1.0f, 0.86f, 0.25f, 1};
constexpr Color kBadgeText{0.10f, 0.09f, 0.04f, 1};
constexpr Color kCardText{1, 1, 1, 1};
constexpr Color kCardCaption{0.78f, 0.90f, 0.91f, 1};
constexpr Color kCardButton{0.96f, 0.97f, 0.98f, 1};
constexpr Color kCardButtonPressed{0.80f, 0.84f, 0.86f, 1};
constexpr Color kCardButtonText{0.05f, 0.20f, 0.23f, 1};
// White at low alpha: the card's background shows through, so a button that can't be pressed yet
// looks faint.
constexpr Color kCardDisabled{1, 1, 1, 0.16f};
constexpr Color kBarTrack{1, 1, 1, 0.14f};

GameObject* Box(Scene& scene, const std::string& name, GameObject* parent, Vector2 anchorMin,
                Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

// One point serves as both anchors and the pivot is the middle, so position places the box's
// centre relative to that point.
GameObject* At(Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
               Vector2 position, Vector2 size) {
    return Box(scene, name, parent, anchor, anchor, {0.5f, 0.5f}, position, size);
}

Text* Label(Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
            Vector2 position, Vector2 size, const std::string& text, float fontSize, Color color) {
    auto* t = At(scene, name, parent, anchor, position, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

Button* CardButton(Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                   Vector2 position, Vector2 size, const std::string& text) {
    GameObject* o = At(scene, name, parent, anchor, position, size);
    auto* b = o->AddComponent<Button>();
    b->normalColor = kCardButton;
    b->pressedColor = kCardButtonPressed;
    b->disabledColor = kCardDisabled;
    // Half the height rounds the ends fully; the label is then narrowed by one height to stay
    // clear of them. Close, at 560 by 140, gets a radius of 70 and a label 420 by 112 with
    // 56-point text.
    b->cornerRadius = size.y * 0.5f;
    b->labelColor = kCardButtonText;
    b->disabledLabelColor = {1, 1, 1, 0.55f};
    b->label = Label(scene, name + "Label", o, {0.5f, 0.5f}, {}, {size.x - size.y, size.y - 28},
                     text, size.y * 0.4f, kCardButtonText);
    return b;
}

}  // namespace

// The card on screen: counts down, then lets Close through. It answers the show exactly
// once, through the service's queue, whatever ends it (a press, or the scene going away).
class TestAdCard : public Component {
  public:
    // Only tested for expiry, so the type is left out; it expires when the service, the queue's
    // lasting owner, is gone.
    std::weak_ptr<void> queueAlive;
    std::function<void(AdShowCompletion)> answer;
    Ref<Button> closeButton;
    Ref<Text> closeLabel;
    Ref<Text> countdownText;
    Ref<RectTransform> bar;
    // Seconds left; Update stops working once this reaches 0.
    float remaining = TestAdService::kCardSeconds;
    float barWidth = 0;

    // The first caller decides the result: later calls return at once, whatever state they bring.
    void Finish(AdShowCompletion state) {
        if (answered_) return;
        // Set before Destroy is asked for, because destruction comes back here through OnDestroy
        // with Unknown, which must not follow a Completed or Skipped already given.
        answered_ = true;
        if (answer && !queueAlive.expired()) answer(state);
        if (gameObject()->scene()) gameObject()->scene()->Destroy(gameObject());
    }

    void Update() override {
        // After the countdown the card asks for no more frames, and the unlocking of Close below
        // happens in one frame only.
        if (remaining <= 0) return;
        engine().RequestFrameBy(engine().time());  // the bar fills smoothly: every frame
        // Clamped so that a long last frame lands on exactly 0, which the tests for the end and
        // the full bar width rely on.
        remaining = std::max(0.0f, remaining - engine().deltaTime());
        // Rounded up: 4.2 s left reads 5 and 0.3 s reads 1, so 0 is not shown while time remains.
        const int shown = static_cast<int>(std::ceil(remaining));
        if (countdownText) {
            countdownText->SetText(remaining > 0 ? "reward in " + std::to_string(shown) + " s"
                                                 : "reward earned");
        }
        if (bar) {
            // The filled part grows with the time used: with 3.75 of 5 s left, a 640 wide bar is
            // 640 * (1 - 0.75) = 160.
            bar->sizeDelta.x = barWidth * (1 - remaining / TestAdService::kCardSeconds);
            if (Scene* s = gameObject()->scene()) s->Touch();
        }
        if (remaining <= 0) {
            if (closeButton) closeButton->SetInteractable(true);
            if (closeLabel) closeLabel->SetText("Close");
        }
    }

    // Covers a card that goes away without a press; after a press this does nothing.
    void OnDestroy() override { Finish(AdShowCompletion::Unknown); }

  private:
    bool answered_ = false;
};

TestAdService::TestAdService(Engine& engine) : engine_(engine) {}
TestAdService::~TestAdService() = default;

const char* TestAdService::OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Complete:
            return "complete";
        case Outcome::Skip:
            return "skip";
        case Outcome::FailLoad:
            return "fail-load";
        case Outcome::FailShow:
            return "fail-show";
    }
    return "complete";
}

// Matches the exact, case-sensitive names from OutcomeName, and leaves *out alone when none fits.
// A new outcome has to be added to this list as well as to the switch.
bool TestAdService::ParseOutcome(const std::string& text, Outcome* out) {
    for (Outcome o : {Outcome::Complete, Outcome::Skip, Outcome::FailLoad, Outcome::FailShow}) {
        if (text == OutcomeName(o)) {
            *out = o;
            return true;
        }
    }
    return false;
}

// The due time is absolute: a delay of 0.5 asked for at time 10 falls due at 10.5. Even a delay of
// 0 waits for Poll.
void TestAdService::Enqueue(double delay, std::function<void()> deliver) {
    queue_->answers.push_back({engine_.time() + delay, std::move(deliver)});
}

void TestAdService::Initialize(const std::string& /*gameId*/, bool /*testMode*/,
                               AdInitializationListenerRef listener) {
    ++initializeCalls_;
    Enqueue(0, [this, listener] {
        // Set on delivery, not on request, and before the listener is called, so a listener that
        // checks IsInitialized sees true.
        initialized_ = true;
        if (AdInitializationListener* l = listener.get()) l->OnInitializationComplete();
    });
}

void TestAdService::Load(const std::string& adUnitId, AdLoadListenerRef listener) {
    // Read at the request: a SetOutcome during the load delay affects the next load, not this one.
    const bool fail = outcome_ == Outcome::FailLoad;
    Enqueue(kLoadDelay, [adUnitId, listener, fail] {
        AdLoadListener* l = listener.get();
        if (!l) return;
        if (fail) {
            l->OnAdFailedToLoad(adUnitId, AdErrorKind::NoFill, "no test ad to show");
        } else {
            l->OnAdLoaded(adUnitId);
        }
    });
}

void TestAdService::Show(const std::string& adUnitId, AdShowListenerRef listener) {
    const Outcome o = outcome_;
    // Tested before showCard, so a failing show opens no card even in window play.
    if (o == Outcome::FailShow) {
        Enqueue(kShowDelay, [adUnitId, listener] {
            if (AdShowListener* l = listener.get())
                l->OnShowFailure(adUnitId, AdErrorKind::VideoPlayerError, "test ad failed to play");
        });
        return;
    }
    // Here the buttons decide between completed and skipped; the chosen outcome plays no part.
    if (showCard) {
        // The card opens at the start of the next frame, with the show-started answer.
        Enqueue(0, [this, adUnitId, listener] { OpenCard(adUnitId, listener); });
        return;
    }
    Enqueue(0, [adUnitId, listener] {
        if (AdShowListener* l = listener.get()) l->OnShowStart(adUnitId);
    });
    // Only Skip changes the result: FailLoad concerns loading, so a show made under it still
    // completes.
    const AdShowCompletion state =
        o == Outcome::Skip ? AdShowCompletion::Skipped : AdShowCompletion::Completed;
    Enqueue(kShowDelay, [adUnitId, listener, state] {
        if (AdShowListener* l = listener.get()) l->OnShowComplete(adUnitId, state);
    });
}

// Infinity when nothing is pending. It looks at every answer because the queue is in order of
// request, not of due time, between polls.
double TestAdService::NextAnswerDue() const {
    double due = std::numeric_limits<double>::infinity();
    for (const Answer& a : queue_->answers)
        due = std::min(due, a.due);
    return due;
}

void TestAdService::Poll(double now) {
    // Answers due now, in the order they fall due (ties: the order they were asked for).
    // Anything a listener asks for while being answered waits for a later frame.
    std::vector<Answer> due;
    auto& answers = queue_->answers;
    // Stable, so answers with equal due times keep their order of request.
    std::stable_sort(answers.begin(), answers.end(),
                     [](const Answer& a, const Answer& b) { return a.due < b.due; });
    auto split = std::find_if(answers.begin(), answers.end(), [now](const Answer& a) {
        // The tolerance lets an answer due a hair after now go out in this frame instead of
        // slipping to the next.
        return a.due > now + Scheduler::kTimeTolerance;
    });
    // Moved out and erased before any is run: a delivery may push to this same queue, which could
    // reallocate it in mid-loop.
    due.assign(std::make_move_iterator(answers.begin()), std::make_move_iterator(split));
    answers.erase(answers.begin(), split);
    for (Answer& a : due)
        a.deliver();
}

GameObject* TestAdService::ShownCard() const {
    // Dropping empty handles first is what lets the loop use c.get() without a null test. Cards in
    // another scene stay listed and are passed over.
    std::erase_if(cards_, [](const Ref<GameObject>& c) { return !c; });
    const Scene* scene = engine_.activeScene();
    for (const Ref<GameObject>& c : cards_) {
        GameObject* o = c.get();
        if (o->scene() == scene && o->name == kCardName && !o->destroyRequested() &&
            o->activeInHierarchy())
            return o;
    }
    return nullptr;
}

void TestAdService::OpenCard(const std::string& adUnitId, AdShowListenerRef listener) {
    Scene* scene = engine_.activeScene();
    AdShowListener* l = listener.get();
    if (!scene || !l) return;
    // Called directly, since Poll is already delivering the queued answer that runs this method.
    l->OnShowStart(adUnitId);

    BuildScope build(*scene);
    // A root canvas made last is in front of every other canvas and takes every press.
    GameObject* root = scene->CreateObject(kCardName);
    cards_.push_back(root);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    auto* card = root->AddComponent<TestAdCard>();
    const std::weak_ptr<Queue> queue = queue_;
    card->queueAlive = queue_;
    Engine* engine = &engine_;
    // Captures the engine and a weak queue rather than the service, so a card left behind neither
    // touches a destroyed service nor keeps its queue alive.
    card->answer = [queue, engine, adUnitId, listener](AdShowCompletion state) {
        const std::shared_ptr<Queue> q = queue.lock();
        if (!q) return;
        // Due at once but still queued, so the listener hears of it from Poll and not in the
        // middle of a button press or a scene's teardown.
        q->answers.push_back({engine->time(), [adUnitId, listener, state] {
                                  if (AdShowListener* l = listener.get())
                                      l->OnShowComplete(adUnitId, state);
                              }});
    };

    const Vector2 centre{0.5f, 0.5f}, top{0.5f, 1}, bottom{0.5f, 0};
    GameObject* back = Box(*scene, "TestAdBackground", root, {0, 0}, {1, 1}, centre, {}, {80, 80});
    auto* bg = back->AddComponent<Image>();
    bg->color = kCardBackground;
    bg->raycastTarget = true;  // the card is modal: nothing behind it sees a press
    bg->coversMargins = true;  // and it fills the window, letterbox bands too

    GameObject* band = Box(*scene, "TestAdBand", root, {0, 1}, {1, 1}, top, {}, {0, 200});
    band->AddComponent<Image>()->color = kCardBand;
    GameObject* badge = At(*scene, "TestAdBadge", band, {0, 0.5f}, {190, 0}, {300, 92});
    auto* badgeImage = badge->AddComponent<Image>();
    badgeImage->color = kBadge;
    badgeImage->cornerRadius = 46;
    Label(*scene, "TestAdBadgeText", badge, centre, {}, {260, 70}, "TEST AD", 46, kBadgeText);
    Button* skip = CardButton(*scene, "TestAdSkip", band, {1, 0.5f}, {-150, 0}, {220, 100}, "Skip");
    // The handle is tested because it reads empty once the card is gone.
    skip->AddListener([card = Ref<TestAdCard>(card)] {
        if (card) card->Finish(AdShowCompletion::Skipped);
    });

    Label(*scene, "TestAdTitle", root, centre, {0, 250}, {800, 150}, "This is a test ad", 78,
          kCardText);
    Label(*scene, "TestAdBody", root, centre, {0, 110}, {780, 150},
          "No real advertisement is shown.\nWatch to the end to earn the reward.", 42,
          kCardCaption);
    // The starting text must agree with kCardSeconds; Update replaces it as the countdown runs.
    card->countdownText = Label(*scene, "TestAdCountdown", root, centre, {0, -80}, {700, 80},
                                "reward in 5 s", 52, kCardText);
    const float barWidth = 640;
    GameObject* track = At(*scene, "TestAdBarTrack", root, centre, {0, -170}, {barWidth, 18});
    auto* trackImage = track->AddComponent<Image>();
    trackImage->color = kBarTrack;
    trackImage->cornerRadius = 9;
    // Starts at zero width with anchor and pivot at the track's left middle, so the width Update
    // sets extends it to the right.
    GameObject* fill =
        Box(*scene, "TestAdBar", track, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {0, 18});
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->color = kBadge;
    fillImage->cornerRadius = 9;
    card->bar = fill->GetComponent<RectTransform>();
    card->barWidth = barWidth;

    Button* close = CardButton(*scene, "TestAdClose", root, bottom, {0, 220}, {560, 140}, "Close");
    // Locked until Update has counted down to 0, so that completed is only on offer after the full
    // wait.
    close->interactable = false;
    close->AddListener([card = Ref<TestAdCard>(card)] {
        if (card) card->Finish(AdShowCompletion::Completed);
    });
    card->closeButton = close;
    card->closeLabel = close->label;
}

}  // namespace hb
