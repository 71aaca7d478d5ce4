// "MenuScreen": a plain list of the ten games. Each button stores its mode and starts the
// game scene. The canvas is the whole scene; there is nothing to show through a camera.
#include <array>

#include "platform/Scene.h"
#include "platform/Services.h"
#include "prefs/Prefs.h"
#include "scenes/HudWidgets.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace hb::scenes {

namespace {

using namespace ui;

struct ModeEntry {
    int mode;  // the LevelSelected value
    const char* label;
};

// Laid out by family, two to a row; the object names follow the stored value.
constexpr std::array<ModeEntry, 10> kModes = {{
    {0, "Plain · 4 colours"},
    {6, "Plain · 5 colours"},
    {7, "Plain · 6 colours"},
    {2, "Additive · 4 colours"},
    {8, "Additive · 5 colours"},
    {9, "Additive · 6 colours"},
    {3, "Challenge"},
    {4, "Timed"},
    {1, "Progressive"},
    {5, "Chill"},
}};

}  // namespace

void BuildMenuScreen(Scene& scene) {
    // The scene installs the interface phase itself, so the menu works whichever scene
    // the app opens first.
    UISystem::Install(scene.engine());

    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();

    // Title, subtitle and a grid of two columns, centred together on the screen.
    MakeLabel(scene, "Title", canvas, At({0.5f, 0.5f}, {0, 470}, {800, 150}), "Hexbloom", 110,
              kText);
    MakeLabel(scene, "Subtitle", canvas, At({0.5f, 0.5f}, {0, 360}, {800, 64}), "choose a game", 48,
              kCaption);

    // The same soft click as the game's buttons.
    static const AudioClipPtr kClick = MakeClick();
    auto* source = canvas->AddComponent<AudioSource>();
    source->outputGroup = "Effects";
    const ClickHandler clickSound = [src = Ref<AudioSource>(source)] {
        if (src) src->PlayOneShot(kClick);
    };

    constexpr float kWidth = 408, kColumnX = 216, kTop = 240, kRowStep = 160;
    // One size for every label, the one at which the longest fits its button.
    constexpr float kLabelSize = 37;
    for (size_t i = 0; i < kModes.size(); ++i) {
        const ModeEntry entry = kModes[i];
        const float x = (i % 2 == 0) ? -kColumnX : kColumnX;
        const float y = kTop - kRowStep * static_cast<float>(i / 2);
        const bool plain = entry.mode == 0 || entry.mode == 6 || entry.mode == 7;
        Button* b = MakeButton(
            scene, "Mode" + std::to_string(entry.mode), canvas,
            At({0.5f, 0.5f}, {x, y}, {kWidth, 136}, {0.5f, 1}), entry.label,
            plain ? ButtonStyle::Primary : ButtonStyle::Secondary,
            [mode = entry.mode] {
                prefs::SetLevelSelected(mode);
                SceneManager::LoadScene(kSampleScene);
            },
            clickSound);
        b->label->fontSize = kLabelSize;
        auto* rt = b->label->gameObject()->GetComponent<RectTransform>();
        rt->sizeDelta = {-40, -28};
    }
}

}  // namespace hb::scenes
