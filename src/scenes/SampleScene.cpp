// "SampleScene", the game: the board object, eight piece templates, the background tile,
// the canvas with its HUD, the screen marker `box` and the game camera.
#include <array>
#include <memory>
#include <string>

#include "ads/AdInitialize.h"
#include "ads/AdManager.h"
#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "menus/KeyControls.h"
#include "menus/camMusic.h"
#include "pieces/BoardCursor.h"
#include "pieces/MouseManager.h"
#include "pieces/SelectionManager.h"
#include "platform/UI.h"
#include "prefs/Prefs.h"
#include "scenes/AdOfferLook.h"
#include "scenes/Announcer.h"
#include "scenes/FocusRing.h"
#include "scenes/HudWidgets.h"
#include "scenes/Layout.h"
#include "scenes/Look.h"
#include "scenes/Moments.h"
#include "scenes/PowerupEffects.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"

namespace hb::scenes {

namespace {

// The colour tags the rules compare; the look (colour and symbol) is only how they show.
constexpr std::array<const char*, 8> kColourTags = {"Amber",  "Sky",       "Jade",   "Lemon",
                                                    "Cobalt", "Vermilion", "Orchid", "Pearl"};

// The game's id with the rewarded-ad service.
constexpr const char* kAdGameId = "hexbloom-5481327";

// Sorting orders: tiles behind pieces, icons over pieces, shards over everything.
constexpr int kTileOrder = 0;
constexpr int kPieceOrder = 10;
constexpr int kIconOrder = 20;
constexpr int kEffectOrder = 30;

PrefabPtr MakePopEffect(int colour) {
    auto prefab = std::make_shared<Prefab>();
    prefab->name = "PopEffect";
    const look::PopEffectLook fx = look::DefaultPopEffectLook();
    const Color c = look::PieceColor(colour);  // shards are not tinted
    const MeshPtr still = StillFadeMesh(c);
    prefab->build = [fx, c, still](GameObject& root) {
        if (!prefs::MotionOn()) {
            // Motion off: the piece's colour fades where it was instead of flying apart.
            AddStillFade(root, still, 0.55f, 0.3f);
            return;
        }
        auto* ps = root.AddComponent<ParticleSystem>();
        ps->burstCount = fx.count;
        ps->speedMin = fx.speedMin;
        ps->speedMax = fx.speedMax;
        ps->lifeMin = fx.life * 0.7f;
        ps->lifeMax = fx.life;
        ps->sizeMin = fx.sizeMin;
        ps->sizeMax = fx.sizeMax;
        ps->gravity = fx.gravity;
        ps->color = c;
        ps->sortingOrder = kEffectOrder;
    };
    return prefab;
}

// Every piece carries all three power-up icons (hidden until it holds one): built once
// and shared by every piece of every colour, like the piece meshes.
struct IconMeshes {
    MeshPtr shuffle, lightning, destroy;
};

const IconMeshes& SharedIconMeshes() {
    static const IconMeshes icons{look::ShuffleIconMesh(), look::LightningIconMesh(),
                                  look::DestroyIconMesh()};
    return icons;
}

GameObject* MakeIcon(GameObject& piece, const char* name, MeshPtr mesh) {
    GameObject* icon = piece.scene()->CreateObject(name, &piece);
    auto* r = icon->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sortingOrder = kIconOrder;
    icon->SetActive(false);
    return icon;
}

PrefabPtr MakePieceTemplate(int colour) {
    auto prefab = std::make_shared<Prefab>();
    prefab->name = std::string("Hex") + kColourTags[static_cast<size_t>(colour)];
    prefab->tag = kColourTags[static_cast<size_t>(colour)];
    // Clones share the template's material until a tint gives one its own copy; the
    // template starts at the unselected tint, so a selection shows as a brighter piece.
    auto material = std::make_shared<Material>();
    material->color = MouseManager::originalColour;
    MeshPtr mesh = look::PieceMesh(colour);
    PrefabPtr effect = MakePopEffect(colour);
    PrefabPtr lightning = MakeLightningFlash(prefab->tag, look::PieceBaseColor(colour));
    PrefabPtr blast = MakeBlastRing(look::PieceBaseColor(colour));
    static const PrefabPtr swirl = MakeShuffleSwirl();
    prefab->build = [material, mesh, effect, lightning, blast](GameObject& root) {
        auto* r = root.AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->sharedMaterial = material;
        r->sortingOrder = kPieceOrder;
        root.AddComponent<HexCollider>()->radius = kPieceHitRadius;
        auto* mm = root.AddComponent<MouseManager>();
        const IconMeshes& icons = SharedIconMeshes();
        mm->shuffleIcon = MakeIcon(root, "ShuffleIcon", icons.shuffle);
        mm->lightningIcon = MakeIcon(root, "LightningIcon", icons.lightning);
        mm->destroyIcon = MakeIcon(root, "DestroyIcon", icons.destroy);
        mm->onDestroyPlay = effect;
        mm->lightningPlay = lightning;
        mm->destroyPlay = blast;
        mm->shufflePlay = swirl;
    };
    return prefab;
}

PrefabPtr MakeTileTemplate() {
    auto prefab = std::make_shared<Prefab>();
    prefab->name = "Tile";
    MeshPtr mesh = look::TileMesh();
    prefab->build = [mesh](GameObject& root) {
        auto* r = root.AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->sortingOrder = kTileOrder;
    };
    return prefab;
}

// Templates and clips are made once per run and shared by every load of the scene.
struct SceneAssets {
    std::vector<PrefabPtr> pieces;
    PrefabPtr tile;
    GameSounds sounds;
};

const SceneAssets& Assets() {
    static const SceneAssets assets = [] {
        SceneAssets a;
        for (int i = 0; i < 8; ++i)
            a.pieces.push_back(MakePieceTemplate(i));
        a.tile = MakeTileTemplate();
        a.sounds = MakeGameSounds();
        return a;
    }();
    return assets;
}

}  // namespace

void PrepareAssets() {
    Assets();
    SharedIconMeshes();
}

void PrepareMusic() {
    Assets().sounds.music->Samples();
}

void BuildSampleScene(Scene& scene) {
    const SceneAssets& assets = Assets();
    Engine& engine = scene.engine();
    UISystem::Install(engine);

    // The board object first: its frame dispatcher runs before the tap of the frame.
    GameObject* boardObject = scene.CreateObject("GameManager");
    auto* game = boardObject->AddComponent<GameManager>();
    auto* source1 = boardObject->AddComponent<AudioSource>();
    source1->outputGroup = "Effects";
    auto* source2 = boardObject->AddComponent<AudioSource>();
    source2->outputGroup = "Effects2";

    GameObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = kCameraOrthographicSize;
    cameraObject->transform().SetPosition({0, 0, -10});

    GameObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();

    // Where the centre of the board shows: in the lower part of the screen, leaving the
    // top for the HUD.
    GameObject* boxObject = scene.CreateObject("box", canvasObject);
    auto* boxRect = boxObject->AddComponent<RectTransform>();
    boxRect->anchorMin = boxRect->anchorMax = {0.5f, kBoardCentreHeight};
    boxRect->sizeDelta = {10, 10};

    GameObject* guiObject = scene.CreateObject("GUIManager");
    auto* gui = guiObject->AddComponent<GUIManager>();
    gui->mixer = &engine.mixer();

    GameObject* selectionObject = scene.CreateObject("SelectionManager");
    auto* selection = selectionObject->AddComponent<SelectionManager>();
    selection->cam = camera;
    // Right after the tap's step, so it follows pieces from the state that step left.
    auto* cursor = selectionObject->AddComponent<BoardCursor>();
    cursor->game = game;
    cursor->cam = camera;
    selection->cursor = cursor;

    game->hexPieces = assets.pieces;
    game->tile = assets.tile;
    game->canvas = canvasObject;
    game->xSize = HexBoard::kColumns;
    game->ySize = HexBoard::kRows;
    game->box = boxObject;
    game->cam = camera;
    game->selectButtonSFX = assets.sounds.click;
    game->selectSFX = assets.sounds.select;
    game->popSFX = assets.sounds.pop;
    game->audioSource1 = source1;
    game->audioSource2 = source2;

    BuildHud(scene, canvasObject, gui, game);
    if (GameObject* effects = scene.FindIncludingInactive("BoardEffects")) {
        effects->GetComponent<GameMoments>()->stingers = assets.sounds.stingers;
    }

    // The music: its carrier survives restarts, so the loop plays on; the menu ends it.
    GameObject* music = scene.CreateObject("Music");
    music->AddComponent<camMusic>();
    auto* player = music->AddComponent<AudioSource>();
    player->outputGroup = "Music";
    player->clip = assets.sounds.music;
    player->loop = true;
    player->playOnAwake = true;

    GameObject* keysObject = scene.CreateObject("Keys");
    auto* keys = keysObject->AddComponent<GameKeys>();
    keys->cursor = cursor;
    auto* announcer = keysObject->AddComponent<Announcer>();
    announcer->game = game;
    announcer->gui = gui;
    AddPrefsNotice(scene, canvasObject);

    // The rewarded ads. The service is started here for now; its is-initialised test
    // makes every later load of this scene leave it alone.
    auto* adInit = scene.CreateObject("AdInitialize")->AddComponent<AdInitialize>();
    adInit->_androidGameId = kAdGameId;
    adInit->_testMode = true;
    auto* ads = scene.CreateObject("AdManager")->AddComponent<AdManager>();
    ads->_androidAdUnitId = "Rewarded_Android";
    GameObject* showAd = scene.FindIncludingInactive("ShowAdButton");
    ads->_showAdButton = showAd ? showAd->GetComponent<Button>() : nullptr;
    DecorateShowAdButton(scene, ads->_showAdButton.get());
    BuildLevelBanner(scene, canvasObject);
    Ref<GUIManager> guiRef = gui;
    BuildGameHelp(scene, canvasObject, [guiRef] {
        if (guiRef) guiRef->PlaySelectSFX();
    });

    // Added last, so that the objects above keep their places (and ids) in the scene.
    AddMotionSwitch(scene, gui);
    GameObject* ringObject = ui::MakeRect(scene, "FocusRing", canvasObject, ui::Fill());
    auto* ring = ringObject->AddComponent<FocusRing>();
    ring->cursor = cursor;
    ring->game = game;
    ring->gameKeys = keys;
}

std::vector<SceneEntry> BuildList() {
    return {
        {kIntroScene, BuildIntroScene},
        {kTitleScreen, BuildTitleScreen},
        {kSampleScene, BuildSampleScene},
        {kMenuScreen, BuildMenuScreen},
    };
}

}  // namespace hb::scenes
