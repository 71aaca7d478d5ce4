// "IntroScene" and "TitleScreen", the scenes before the menu.
//
// Intro: seven pieces fly in and settle into a flower of hexagons while the name fades in;
// after 2.0 s the logo animation hides its own object (`trigger`), and the intro hands
// over to the title. A tap anywhere ends it early.
//
// Title: the name over a slow drift of pieces rising through the dark; its splash
// controller applies the audio settings and, once per launch, opens the menu 3.9 s later.
#include <array>
#include <cmath>
#include <string>

#include "menus/IntroScreen.h"
#include "menus/SplashSeq.h"
#include "platform/Scene.h"
#include "scenes/Anim.h"
#include "scenes/HudWidgets.h"
#include "scenes/Look.h"
#include "scenes/Scenes.h"

namespace hb::scenes {

namespace {

using namespace ui;
using namespace anim;
using P = AnimProperty;

constexpr float kIntroLength = 2.0f;

GameObject* MakeCamera(Scene& scene) {
    GameObject* o = scene.CreateObject("Main Camera");
    o->AddComponent<Camera>()->orthographicSize = 8;
    o->transform().SetPosition({0, 0, -10});
    return o;
}

GameObject* MakeCanvas(Scene& scene) {
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    return canvas;
}

GameObject* MakePiece(Scene& scene, const std::string& name, GameObject* parent, int colour) {
    GameObject* o = scene.CreateObject(name, parent);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = look::PieceMesh(colour);
    r->sortingOrder = 10;
    return o;
}

// The flower: a centre piece and six around it, pointy-top, touching.
constexpr float kPetalScale = 1.5f;
Vector3 PetalHome(int i) {
    if (i == 0) return {0, 0.6f, 0};
    const float a = (30.0f + 60.0f * static_cast<float>(i - 1)) * 3.14159265f / 180.0f;
    const float d = 1.0f * kPetalScale;
    return {d * std::cos(a), 0.6f + d * std::sin(a), 0};
}

AnimatorControllerPtr LogoController() {
    std::vector<AnimTrack> tracks;
    for (int i = 0; i < 7; ++i) {
        const std::string petal = "Petal" + std::to_string(i);
        const Vector3 home = PetalHome(i);
        // Each petal comes from further out along its own direction, a little later than the
        // one before, and overshoots gently as it lands.
        const float start = 0.08f * static_cast<float>(i);
        const float land = start + 0.7f;
        const Vector3 from =
            i == 0 ? Vector3{0, 6.0f, 0} : Vector3{home.x * 4.0f, 0.6f + (home.y - 0.6f) * 4.0f, 0};
        tracks.push_back(Track(petal, P::PositionX, {{start, from.x}, {land, home.x}}));
        tracks.push_back(Track(petal, P::PositionY, {{start, from.y}, {land, home.y}}));
        tracks.push_back(Track(petal, P::Scale,
                               {{start, 0.2f},
                                {land, kPetalScale * 1.08f},
                                {land + 0.15f, kPetalScale},
                                {1.6f, kPetalScale},
                                {1.85f, kPetalScale * 1.06f},
                                {2.0f, kPetalScale}}));
        tracks.push_back(Track(petal, P::RotationZ, {{start, -90.0f}, {land, 0.0f}}));
    }
    tracks.push_back(Track("/IntroTitle", P::ColorA, {{0, 0}, {0.9f, 0}, {1.4f, 1}}));
    tracks.push_back(Track("/IntroTagline", P::ColorA, {{0, 0}, {1.2f, 0}, {1.7f, 0.8f}}));
    // The end of the logo hides the trigger, which is what moves the intro on.
    tracks.push_back(Track("", P::Shown, {{0, 1}, {kIntroLength, 0}}));

    return OneClip(Clip("Logo", kIntroLength, false, std::move(tracks)));
}

// One piece of the title's background: rises slowly, turning, fading in and out, and
// comes round again; each has its own lane, pace and phase.
AnimatorControllerPtr DriftController(float x, float period, float spin, float alpha) {
    std::vector<AnimTrack> tracks = {
        Track("", P::PositionY, {{0, -9.5f}, {period, 9.5f}}),
        Track("", P::PositionX, {{0, x}, {period * 0.5f, x + 0.6f}, {period, x}}),
        Track("", P::RotationZ, {{0, 0}, {period, spin}}),
        Track("", P::ColorA,
              {{0, 0}, {period * 0.15f, alpha}, {period * 0.85f, alpha}, {period, 0}}),
    };
    return OneClip(Clip("Drift", period, true, std::move(tracks)));
}

}  // namespace

void BuildIntroScene(Scene& scene) {
    UISystem::Install(scene.engine());
    MakeCamera(scene);

    GameObject* logo = scene.CreateObject("Logo");
    for (int i = 0; i < 7; ++i) {
        // The ring takes colours 0..5; the centre one of its own, so no two petals match.
        GameObject* petal = MakePiece(scene, "Petal" + std::to_string(i), logo, i == 0 ? 6 : i - 1);
        petal->transform().SetLocalScale({0.2f, 0.2f, 1});
        petal->transform().SetLocalPosition({0, 20, 0});  // off screen until the logo starts
    }
    logo->AddComponent<Animator>()->controller = LogoController();

    GameObject* canvas = MakeCanvas(scene);
    MakeLabel(scene, "IntroTitle", canvas, At({0.5f, 0.5f}, {0, -300}, {800, 150}), "Hexbloom", 120,
              Color(1, 1, 1, 0));
    MakeLabel(scene, "IntroTagline", canvas, At({0.5f, 0.5f}, {0, -410}, {800, 64}),
              "a game of coloured hexagons", 42, Color(kCaption.r, kCaption.g, kCaption.b, 0));

    // The whole screen is the skip control; it draws nothing.
    const Ref<GameObject> trigger = logo;
    Button* skip = MakeButton(
        scene, "SkipIntro", canvas, Fill(), "", ButtonStyle::Secondary,
        [trigger] {
            if (trigger) trigger->SetActive(false);
        },
        nullptr);
    skip->normalColor = skip->pressedColor = Color(0, 0, 0, 0);
    skip->shadowSize = 0;

    GameObject* controller = scene.CreateObject("IntroScreen");
    controller->AddComponent<IntroScreen>()->trigger = logo;
}

void BuildTitleScreen(Scene& scene) {
    Engine& engine = scene.engine();
    UISystem::Install(engine);
    MakeCamera(scene);

    // A calm drift of pieces behind the name, spread over lanes across the screen.
    GameObject* drift = scene.CreateObject("Drift");
    constexpr int kPieces = 14;
    for (int i = 0; i < kPieces; ++i) {
        GameObject* p = MakePiece(scene, "Drifter" + std::to_string(i), drift, i % 8);
        const float scale = 0.7f + 0.45f * static_cast<float>((i * 5) % 7) / 6.0f;
        p->transform().SetLocalScale({scale, scale, 1});
        p->GetComponent<MeshRenderer>()->sortingOrder = static_cast<int>(scale * 10);
        const float x = -4.0f + 8.0f * static_cast<float>((i * 9) % kPieces) / (kPieces - 1);
        const float period = 11.0f + static_cast<float>((i * 7) % 6);
        auto* a = p->AddComponent<Animator>();
        a->controller = DriftController(x, period, (i % 2 ? 1.0f : -1.0f) * 90.0f,
                                        0.25f + 0.2f * static_cast<float>(i % 3) / 2.0f);
        // Spread the phases so the screen is already full when the title opens.
        a->Advance(period * static_cast<float>((i * 37) % 100) / 100.0f);
    }

    GameObject* canvas = MakeCanvas(scene);
    MakeLabel(scene, "TitleName", canvas, At({0.5f, 0.5f}, {0, 120}, {860, 200}), "Hexbloom", 150,
              kText);
    MakeLabel(scene, "TitleTagline", canvas, At({0.5f, 0.5f}, {0, -10}, {800, 70}),
              "Tap a group, pop it, watch them fall", 42, kCaption);
    MakeLabel(scene, "Version", canvas, At({1, 0}, {-24, 16}, {240, 36}, {1, 0}),
              "v" HEXBLOOM_VERSION, 26, Color(1, 1, 1, 0.4f), Text::Align::Right);

    GameObject* splash = scene.CreateObject("SplashSeq");
    splash->AddComponent<SplashSeq>()->mixer = &engine.mixer();
}

}  // namespace hb::scenes
