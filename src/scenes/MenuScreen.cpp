// "MenuScreen": the hex wheel. Six faces in carousel order (classic, progressive, additive,
// challenge, timed, chill) spin slowly on their back panel; a tap on a face stops the
// wheel with that face at the top, the camera eases down so the wheel rises, and the
// face's card (name, what the mode is, best score, colour count) shows under it. Swipes
// (or a mouse drag, or the arrow keys) then turn the wheel face by face; Play starts the
// game of the face at the top.
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "game/NumberText.h"
#include "menus/DailyEntry.h"
#include "menus/KeyControls.h"
#include "menus/LevelSelection.h"
#include "menus/MenuSelectionManager.h"
#include "menus/MouseDrag.h"
#include "menus/Rotate.h"
#include "menus/WheelTap.h"
#include "menus/animationController.h"
#include "platform/Scene.h"
#include "prefs/Prefs.h"
#include "scenes/Anim.h"
#include "scenes/HudWidgets.h"
#include "scenes/MenuLook.h"
#include "scenes/FocusRing.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"
#include "scenes/WorldLabel.h"

namespace hb::scenes {

namespace {

using namespace ui;
using namespace anim;
using P = AnimProperty;

// Names and buttons speak as the game does, in lower case; the descriptions are sentences.
struct FaceInfo {
    const char* name;
    const char* description;
};
// Carousel order: the face number is the entry index + 1.
constexpr std::array<FaceInfo, look::kWheelFaces> kFaces = {{
    {"classic", "Pop groups of one colour\nand clear the board."},
    {"progressive", "Twelve levels with rising goals,\nmore colours and power-ups."},
    {"additive", "A new row lands after every pop.\nKeep the heap below the top."},
    {"challenge", "Thirty moves.\nMake every pop count."},
    {"timed", "Thirty seconds on the clock.\nPop fast."},
    {"chill", "The board refills after every pop.\nNo end, no hurry."},
}};

// Where the camera settles once a face is chosen: the wheel rises to make room for the card.
constexpr float kCameraChosenY = -2.3f;

// Sorting orders of the wheel, back to front.
enum Order { kPanelGlow = 0, kPanelBack, kWedge, kGlow, kSymbol, kPip, kHub, kPointer };

MeshRenderer* Draw(GameObject* o, MeshPtr mesh, int order, Color tint = {1, 1, 1, 1}) {
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sortingOrder = order;
    if (tint != Color{1, 1, 1, 1}) r->material().color = tint;
    return r;
}

std::string FaceName(int face) {
    return "WheelFace" + std::to_string(face);
}

// The best score of the game the entry would start now (classic and additive follow the
// colour count chosen), read from the stored preferences while the card is shown.
class BestScoreLabel : public Component {
  public:
    int entry = 0;
    Ref<Text> text;
    void Update() override {
        const LevelSelection* ls = LevelSelection::instance.get();
        if (!text || !ls) return;
        const int best = prefs::HighScore(LevelSelection::MapChoice(entry, ls->savedsublvl));
        const std::string t = best > 0 ? "best: " + Grouped(best) : "No best score yet";
        if (text->text != t) text->SetText(t);
    }
};

// The wheel brings a tapped face to the top at its own speeds, a second or more; the face
// lights up the moment the tap is taken, so the player sees that it was, and breathes
// until the wheel stands still and its own glow takes over.
class TappedFaceLight : public Component {
  public:
    Ref<MenuSelectionManager> selection;
    Ref<Animator> hexAnim;
    std::array<Ref<MeshRenderer>, look::kWheelFaces> glows;
    void Update() override {
        const MenuSelectionManager* msm = selection.get();
        const Rotate* spin = msm && msm->mainHex ? msm->mainHex->GetComponent<Rotate>() : nullptr;
        // Turning to a face: the spin stopped by a tap, and no face stood at the top yet.
        const bool turning =
            spin && !spin->isRotating && hexAnim && hexAnim->GetInteger("ScaleHexNum") == 0;
        if (!turning) {
            litFor_ = -1;
            return;
        }
        const int n = look::kWheelFaces;
        const int face = ((static_cast<int>(std::lround(msm->angleToRotate / 60.0f)) % n) + n) % n;
        litFor_ = litFor_ < 0 ? 0 : litFor_ + Time::deltaTime();
        const float alpha = 0.8f + 0.2f * std::cos(6.2831853f * litFor_ / 0.9f);
        if (MeshRenderer* r = glows[static_cast<size_t>(face)].get()) {
            if (r->color().a != alpha) {
                r->material().color.a = alpha;
                if (Scene* s = gameObject()->scene()) s->Touch();
            }
        }
    }

  private:
    float litFor_ = -1;  // seconds the tapped face has been lit; -1: none is
};

// --- the state machines -------------------------------------------------------------

// The back panel: a breathing halo while it spins, a bump when tapped, and the shrink that
// hands over to the chosen face: the camera starts moving at once, and the end of the
// shrink turns swipes on.
AnimatorControllerPtr PanelController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"isClicked", AnimatorParameter::Kind::Bool, 0},
                     {"shrink", AnimatorParameter::Kind::Bool, 0}};
    AnimatorLayer layer;
    layer.name = "Panel";
    layer.states = {
        {"Idle", Clip("PanelIdle", 3.0f, true,
                      {Track("PanelGlow", P::ColorA, {{0, 0.45f}, {1.5f, 1.0f}, {3.0f, 0.45f}})})},
        {"Clicked", Clip("PanelClicked", 0.3f, false,
                         {Track("", P::Scale, {{0, 1.0f}, {0.1f, 1.05f}, {0.3f, 1.0f}}),
                          Track("PanelGlow", P::ColorA, {{0, 1.0f}, {0.3f, 0.8f}})})},
        {"Shrink", Clip("shrink", 0.5f, false,
                        {Track("", P::Scale, {{0, 1.0f}, {0.5f, 0.94f}}),
                         Track("PanelGlow", P::ColorA, {{0, 0.8f}, {0.5f, 0.3f}})},
                        {{0.0f, "CameraAnimation"}, {0.5f, "ScaleAnimation"}})},
    };
    layer.transitions = {
        {0, 1, {If("isClicked")}, 0},
        {0, 2, {If("shrink")}, 0},
        {1, 2, {If("shrink")}, 0},
    };
    c->layers.push_back(std::move(layer));
    return c;
}

// The main hexagon: which face is lit, the colour-count pips, and the turn sequence whose
// events hide the card, swoosh, and show the new card once the turn is done.
AnimatorControllerPtr HexController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"ScaleHexNum", AnimatorParameter::Kind::Int, 0},
                     {"isTurning", AnimatorParameter::Kind::Bool, 0},
                     {"YHexSubLvl", AnimatorParameter::Kind::Int, 1},
                     {"GHexSubLvl", AnimatorParameter::Kind::Int, 1}};

    AnimatorLayer select;
    select.name = "Select";
    const AnimTrack playHidden = Show("/PlayButton", false), playShown = Show("/PlayButton", true);
    select.states = {
        {"Spin", Clip("Spin", 2.4f, true,
                      {playHidden, Show("/Hint", true),
                       Track("/Hint", P::ColorA, {{0, 0.55f}, {1.2f, 1.0f}, {2.4f, 0.55f}})})},
        {"Settle", Clip("Settle", 0.6f, false, {playShown, Show("/Hint", false)},
                        {{0.0f, "StartSwooshNoiseSlow"}, {0.0f, "SelectActive"}})},
        {"Stopped", Clip("Stopped", 0.2f, false, {}, {{0.0f, "SelectActive"}})},
        {"Turning",
         Clip("Turning", 1.0f, false, {},
              {{0.0f, "SelectNotActive"}, {0.0f, "StartSwooshNoise"}, {1.0f, "SetNextAnim"}})},
    };
    select.transitions = {
        {0, 1, {Greater("ScaleHexNum", 0)}, 0}, {1, 2, {}, 0, true, 1.0f},
        {1, 3, {If("isTurning")}, 0},           {2, 3, {If("isTurning")}, 0},
        {3, 2, {IfNot("isTurning")}, 0},
    };
    c->layers.push_back(std::move(select));

    // The face at the top glows softly; the glow follows the turn.
    AnimatorLayer glow;
    glow.name = "Glow";
    glow.states.push_back({"None", nullptr});
    for (int lit = 1; lit <= look::kWheelFaces; ++lit) {
        std::vector<AnimTrack> tracks;
        for (int f = 1; f <= look::kWheelFaces; ++f) {
            const std::string path = FaceName(f) + "Glow";
            tracks.push_back(f == lit
                                 ? Track(path, P::ColorA, {{0, 0.5f}, {0.9f, 1.0f}, {1.8f, 0.5f}})
                                 : Track(path, P::ColorA, {{0, 0.0f}}));
        }
        // The pointer takes the colour of the face under it.
        const Color col = look::FaceColor(lit);
        tracks.push_back(Track("/Pointer", P::ColorR, {{0, col.r}}));
        tracks.push_back(Track("/Pointer", P::ColorG, {{0, col.g}}));
        tracks.push_back(Track("/Pointer", P::ColorB, {{0, col.b}}));
        glow.states.push_back({"Face" + std::to_string(lit),
                               Clip("Glow" + std::to_string(lit), 1.8f, true, std::move(tracks))});
        glow.transitions.push_back({-1, lit, {Equals("ScaleHexNum", lit)}, 0.25f});
    }
    c->layers.push_back(std::move(glow));

    // Four, five or six pips on the classic and additive faces.
    for (const auto& [param, prefix] :
         {std::pair{"YHexSubLvl", "Classic"}, {"GHexSubLvl", "Addit"}}) {
        AnimatorLayer pips;
        pips.name = std::string(prefix) + "Pips";
        for (int sub = 1; sub <= 3; ++sub) {
            const std::string p5 = std::string(prefix) + "Pip5", p6 = std::string(prefix) + "Pip6";
            pips.states.push_back(
                {"Sub" + std::to_string(sub), Clip(pips.name + std::to_string(sub), 0.2f, false,
                                                   {Show(p5, sub >= 2), Show(p6, sub >= 3)})});
            pips.transitions.push_back({-1, sub - 1, {Equals(param, sub)}, 0});
        }
        c->layers.push_back(std::move(pips));
    }
    return c;
}

// The level display: which colour count each card shows, with a small pop when it
// changes. "switchStates" says which family's count is current (true: classic).
AnimatorControllerPtr LevelController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"switchStates", AnimatorParameter::Kind::Bool, 0},
                     {"lv num", AnimatorParameter::Kind::Int, 1},
                     {"adit lv num", AnimatorParameter::Kind::Int, 1}};
    for (const auto& [param, prefix] :
         {std::pair{"lv num", "ClassicCount"}, {"adit lv num", "AdditCount"}}) {
        AnimatorLayer layer;
        layer.name = prefix;
        for (int sub = 1; sub <= 3; ++sub) {
            std::vector<AnimTrack> tracks;
            for (int k = 1; k <= 3; ++k)
                tracks.push_back(Show(prefix + std::to_string(k), k == sub));
            tracks.push_back(
                Track(prefix + std::to_string(sub), P::Scale, {{0, 1.18f}, {0.18f, 1.0f}}));
            layer.states.push_back(
                {"Sub" + std::to_string(sub),
                 Clip(std::string(prefix) + std::to_string(sub), 0.18f, false, std::move(tracks))});
            layer.transitions.push_back({-1, sub - 1, {Equals(param, sub)}, 0});
        }
        c->layers.push_back(std::move(layer));
    }
    return c;
}

// The camera eases down once a face is chosen.
AnimatorControllerPtr CameraController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"makeSelection", AnimatorParameter::Kind::Bool, 0}};
    AnimatorLayer layer;
    layer.name = "Camera";
    layer.states = {
        {"Wide", nullptr},
        {"Chosen",
         Clip("CameraChosen", 0.7f, false,
              {Track("", P::PositionY,
                     {{0, 0}, {0.35f, kCameraChosenY * 0.8f}, {0.7f, kCameraChosenY}})})}};
    layer.transitions = {{0, 1, {If("makeSelection")}, 0}};
    c->layers.push_back(std::move(layer));
    return c;
}

const MenuSounds& Sounds() {
    static const MenuSounds sounds = MakeMenuSounds();
    return sounds;
}

// --- the wheel ----------------------------------------------------------------------

GameObject* MakeFace(Scene& scene, GameObject* mainHex, int face) {
    const float r = look::kWheelRadius;
    const float turn = -60.0f * static_cast<float>(face - 1);  // clockwise from the top
    GameObject* o = scene.CreateObject(FaceName(face), mainHex);
    const float a = (90.0f + turn) * 3.14159265f / 180.0f;
    const float d = r * look::kFaceSymbolDistance;
    o->transform().SetLocalPosition({d * std::cos(a), d * std::sin(a), 0});
    o->transform().SetLocalEulerAngles({0, 0, turn});
    Draw(o, look::FaceWedgeMesh(face), kWedge);
    auto* hit = o->AddComponent<CircleCollider>();
    hit->radius = r * 0.42f;
    o->AddComponent<WheelFace>()->angleToRotate = static_cast<float>((face - 1) * 60);

    GameObject* glow = scene.CreateObject(FaceName(face) + "Glow", o);
    glow->transform().SetLocalPosition({look::kFaceGroupCentre.x, look::kFaceGroupCentre.y, 0});
    Draw(glow, look::FaceGlowMesh(), kGlow, Color(1, 1, 1, 0));
    // The upright group: symbol, pips and the name's anchor turn together against the wheel.
    const look::FaceGroupLayout layout = look::FaceGroup(face);
    GameObject* symbol = scene.CreateObject(FaceName(face) + "Symbol", o);
    symbol->transform().SetLocalPosition({look::kFaceGroupCentre.x, look::kFaceGroupCentre.y, 0});
    Draw(symbol, look::FaceSymbolMesh(face), kSymbol);
    symbol->AddComponent<Upright>();

    // The colour count, lit pips over the faint slots the symbol mesh carries.
    if (look::FaceHasPips(face)) {
        const std::string prefix = face == 1 ? "Classic" : "Addit";
        for (int k = 1; k <= 6; ++k) {
            GameObject* pip = scene.CreateObject(prefix + "Pip" + std::to_string(k), symbol);
            const Vector2 at = look::PipPosition(face, k);
            pip->transform().SetLocalPosition({at.x, at.y, 0});
            Draw(pip, look::PipMesh(), kPip);
            if (k >= 5) pip->SetActive(false);
        }
    }
    // Where the face's name shows: under the symbol (and the pips), in the upright group.
    GameObject* anchor = scene.CreateObject(FaceName(face) + "NameAnchor", symbol);
    anchor->transform().SetLocalPosition({0, layout.nameY, 0});
    return o;
}

// A card under the wheel: the mode's name, what it is, its best score and, on the classic
// and additive faces, the colour count.
GameObject* MakeEntry(Scene& scene, GameObject* levels, int index, const ClickHandler& click,
                      animationController* ac) {
    const FaceInfo& info = kFaces[static_cast<size_t>(index)];
    GameObject* card = MakePanel(scene, "Entry" + std::to_string(index), levels,
                                 At({0.5f, 0}, {0, 232}, {820, 430}, {0.5f, 0}));
    card->GetComponent<Image>()->color = kCard;
    MakeLabel(scene, "EntryName" + std::to_string(index), card,
              At({0.5f, 1}, {0, -28}, {760, 84}, {0.5f, 1}), info.name, 68,
              look::FaceColor(index + 1));
    MakeLabel(scene, "EntryText" + std::to_string(index), card,
              At({0.5f, 1}, {0, -114}, {760, 100}, {0.5f, 1}), info.description, 38, kCaption);
    GameObject* bestObject =
        MakeLabel(
            scene, "EntryBest" + std::to_string(index), card,
            // Without a colour count, the score sits lower, in the card's free space; with
            // one, it keeps clear of the description above and the count's row below.
            At({0.5f, 1}, {0, index == 0 || index == 2 ? -222.0f : -286.0f}, {760, 54}, {0.5f, 1}),
            "", index == 0 || index == 2 ? 40.0f : 50.0f, kHighlight)
            ->gameObject();
    auto* best = bestObject->AddComponent<BestScoreLabel>();
    best->entry = index;
    best->text = bestObject->GetComponent<Text>();

    if (index == 0 || index == 2) {
        const bool classic = index == 0;
        const std::string prefix = classic ? "ClassicCount" : "AdditCount";
        const Ref<animationController> ref = ac;
        auto op = [ref](void (animationController::*f)()) -> ClickHandler {
            return [ref, f] {
                if (ref) (ref.get()->*f)();
            };
        };
        MakeButton(scene, classic ? "SubLevelDown" : "AditSubLevelDown", card,
                   At({0.5f, 0}, {-270, 30}, {150, 108}, {0.5f, 0}), "−", ButtonStyle::Secondary,
                   op(classic ? &animationController::SubLevelDown
                              : &animationController::AditSubLevelDown),
                   click);
        MakeButton(
            scene, classic ? "SubLevelUp" : "AditSubLevelUp", card,
            At({0.5f, 0}, {270, 30}, {150, 108}, {0.5f, 0}), "+", ButtonStyle::Secondary,
            op(classic ? &animationController::SubLevelUp : &animationController::AditSubLevelUp),
            click);
        for (int k = 1; k <= 3; ++k) {
            Text* t = MakeLabel(scene, prefix + std::to_string(k), card,
                                At({0.5f, 0}, {0, 32}, {360, 104}, {0.5f, 0}),
                                std::to_string(k + 3) + " colours", 52, kText);
            if (k > 1) t->gameObject()->SetActive(false);
        }
    }
    card->SetActive(false);  // shown by the wheel once it stands still
    return card;
}

}  // namespace

void BuildMenuScreen(Scene& scene) {
    Engine& engine = scene.engine();
    UISystem::Install(engine);
    const MenuSounds& sounds = Sounds();

    // --- world: camera, back panel, main hexagon, pointer
    GameObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 8;
    cameraObject->transform().SetPosition({0, 0, -10});
    cameraObject->AddComponent<Animator>()->controller = CameraController();

    GameObject* panel = scene.CreateObject("panel");
    Draw(panel, look::PanelMesh(), kPanelBack);
    GameObject* panelGlow = scene.CreateObject("PanelGlow", panel);
    Draw(panelGlow, look::PanelGlowMesh(), kPanelGlow, Color(1, 1, 1, 0.45f));
    panel->AddComponent<Rotate>();
    panel->AddComponent<Animator>()->controller = PanelController();
    auto* ac = panel->AddComponent<animationController>();

    GameObject* mainHex = scene.CreateObject("mainHex");
    mainHex->AddComponent<Rotate>();
    auto* drag = mainHex->AddComponent<MouseDrag>();
    (void)drag;
    mainHex->AddComponent<Animator>()->controller = HexController();
    std::vector<GameObject*> faces;
    for (int f = 1; f <= look::kWheelFaces; ++f)
        faces.push_back(MakeFace(scene, mainHex, f));
    GameObject* hub = scene.CreateObject("Hub", mainHex);
    Draw(hub, look::HubMesh(), kHub);

    GameObject* pointer = scene.CreateObject("Pointer");
    pointer->transform().SetPosition({0, look::kPanelRadius * 0.866f + 0.42f, 0});
    Draw(pointer, look::PointerMesh(), kPointer, Color(0.93f, 0.94f, 0.97f, 1));

    GameObject* selectionObject = scene.CreateObject("MenuSelectionManager");
    selectionObject->transform().SetPosition({0, look::kWheelRadius * 0.7f, 0});
    auto* burst = selectionObject->AddComponent<ParticleSystem>();
    burst->burstCount = 36;
    burst->speedMin = 2.0f;
    burst->speedMax = 5.5f;
    burst->gravity = -4.0f;
    burst->color = Color(1.0f, 0.8f, 0.5f, 1);
    auto* msm = selectionObject->AddComponent<MenuSelectionManager>();
    msm->panel = panel;
    msm->mainHex = mainHex;
    msm->onClickPlay = burst;
    auto* tap = selectionObject->AddComponent<WheelTap>();
    tap->cam = camera;
    tap->selection = msm;
    auto* light = selectionObject->AddComponent<TappedFaceLight>();
    light->selection = msm;
    light->hexAnim = mainHex->GetComponent<Animator>();
    for (int f = 1; f <= look::kWheelFaces; ++f) {
        GameObject* glow = scene.FindIncludingInactive(FaceName(f) + "Glow");
        light->glows[static_cast<size_t>(f - 1)] = glow ? glow->GetComponent<MeshRenderer>() : nullptr;
    }

    // --- interface
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* clickSource = canvas->AddComponent<AudioSource>();
    clickSource->outputGroup = "Effects";
    static const AudioClipPtr kButtonClick = MakeClick();
    const ClickHandler click = [src = Ref<AudioSource>(clickSource)] {
        if (src) src->PlayOneShot(kButtonClick);
    };

    // The faces' names, upright whichever way the wheel stands.
    for (int f = 1; f <= look::kWheelFaces; ++f) {
        const look::FaceGroupLayout layout = look::FaceGroup(f);
        Text* name = MakeLabel(scene, FaceName(f) + "Name", canvas,
                               At({0, 0}, {0, 0}, layout.nameBox * 100.0f),
                               kFaces[static_cast<size_t>(f - 1)].name, look::kNameFontSize, kText);
        auto* follow = name->gameObject()->AddComponent<WorldLabel>();
        follow->worldSize = layout.nameBox;
        follow->follow = faces[static_cast<size_t>(f - 1)]
                             ->transform()
                             .Find(FaceName(f) + "NameAnchor")
                             ->gameObject();
        follow->cam = camera;
    }

    MakeLabel(scene, "MenuTitle", canvas, At({0.5f, 1}, {0, -40}, {500, 84}, {0.5f, 1}), "Hexbloom",
              64, kText);
    MakeLabel(scene, "Version", canvas, At({1, 0}, {-24, 16}, {240, 36}, {1, 0}),
              "v" HEXBLOOM_VERSION, 26, Color(1, 1, 1, 0.4f), Text::Align::Right);
    MakeLabel(scene, "Hint", canvas, At({0.5f, 0}, {0, 250}, {800, 64}, {0.5f, 0}),
              "Tap a face of the wheel to choose a game", 40, kCaption);

    GameObject* levels = MakeRect(scene, "Levels", canvas, Fill());
    auto* ls = levels->AddComponent<LevelSelection>();
    auto* source1 = levels->AddComponent<AudioSource>();
    source1->outputGroup = "Effects";
    auto* source2 = levels->AddComponent<AudioSource>();
    source2->outputGroup = "Effects2";
    ls->selectSFX = sounds.select;
    ls->clickSFX = sounds.click;
    ls->chimeSFX = sounds.chime;
    ls->swishSFX = sounds.swish;
    ls->swishSlowSFX = sounds.swishSlow;
    ls->audioSource1 = source1;
    ls->audioSource2 = source2;
    auto* lvlAnim = levels->AddComponent<Animator>();
    lvlAnim->controller = LevelController();
    for (int i = 0; i < look::kWheelFaces; ++i)
        MakeEntry(scene, levels, i, click, ac);

    const Ref<LevelSelection> lsRef = ls;
    Button* play = MakeButton(
        scene, "PlayButton", canvas, At({0.5f, 0}, {0, 64}, {560, 140}, {0.5f, 0}), "play",
        ButtonStyle::Primary,
        [lsRef] {
            if (lsRef) lsRef->LevelChoice();
        },
        nullptr);
    play->gameObject()->SetActive(false);  // until the wheel stands at a face
    // The button asks first, as Escape does; the question is made after it so that it
    // covers the button.
    auto question = std::make_shared<Ref<GameObject>>();
    Button* exit = MakeButton(
        scene, "ExitButton", canvas, At({0, 1}, {36, -52}, {170, 92}, {0, 1}), "exit",
        ButtonStyle::Secondary,
        [question] {
            if (*question) (*question)->SetActive(true);
        },
        click);
    // Where the program cannot end itself (a page) the control is there, hidden.
    exit->gameObject()->SetActive(Application::canQuit());

    // Today's board, its par under it once known.
    auto* daily = scene.CreateObject("DailyEntry")->AddComponent<DailyEntry>();
    MakeButton(
        scene, "DailyButton", canvas, At({1, 1}, {-36, -52}, {220, 92}, {1, 1}), "daily",
        ButtonStyle::Secondary,
        [d = Ref<DailyEntry>(daily)] {
            if (d) d->Play();
        },
        click);
    daily->parText = MakeLabel(scene, "DailyParText", canvas,
                               At({1, 1}, {-36, -150}, {320, 52}, {1, 1}), "", 36, kHighlight,
                               Text::Align::Right);

    GameObject* confirm = MakeRect(scene, "ExitConfirm", canvas, Fill());
    *question = confirm;
    MakeBackdrop(scene, confirm);
    GameObject* card =
        MakePanel(scene, "ExitConfirmCard", confirm, At({0.5f, 0.5f}, {0, 0}, {700, 420}));
    card->GetComponent<Image>()->color = kCard;
    MakeLabel(scene, "ExitConfirmTitle", card, At({0.5f, 1}, {0, -48}, {620, 90}, {0.5f, 1}),
              "Leave Hexbloom?", 62, kText);
    MakeButton(
        scene, "ExitCancelButton", card, At({0.5f, 0}, {-160, 48}, {280, 132}, {0.5f, 0}), "stay",
        ButtonStyle::Secondary,
        [c = Ref<GameObject>(confirm)] {
            if (c) c->SetActive(false);
        },
        click);
    MakeButton(
        scene, "ExitConfirmButton", card, At({0.5f, 0}, {160, 48}, {280, 132}, {0.5f, 0}), "leave",
        ButtonStyle::Primary,
        [lsRef] {
            if (lsRef) lsRef->Exit();
        },
        click);
    confirm->SetActive(false);

    auto* keys = canvas->AddComponent<MenuKeys>();
    keys->mainHex = mainHex;
    keys->exitConfirm = confirm;
    // Last on the canvas, so the focus shows in front of the card it marks.
    GameObject* ringObject = MakeRect(scene, "FocusRing", canvas, Fill());
    ringObject->AddComponent<FocusRing>()->menuKeys = keys;

    ac->camMain = camera;
    ac->mainHex = mainHex;
    ac->lvlAnim = lvlAnim;
}

}  // namespace hb::scenes
