#include "scenes/PowerupEffects.h"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/GameManager.h"
#include "hud/GUIManager.h"
#include "game/NumberText.h"
#include "pieces/MouseManager.h"
#include "prefs/Prefs.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "scenes/HudWidgets.h"
#include "scenes/Layout.h"

namespace hb::scenes {

namespace {

constexpr int kEffectOrder = 32;  // over the pieces, their icons and the pop shards
constexpr float kPi = 3.14159265f;

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// Halfway to a hot white, so shards of any colour read as a blast.
Color Mix(Color c) {
    return {0.5f * (c.r + 1.0f), 0.5f * (c.g + 0.85f), 0.5f * (c.b + 0.6f), 1};
}

// A thick segment as a quad, in the mesh's own units.
void Segment(Mesh& m, Vector2 a, Vector2 b, float halfWidth, Color c) {
    const Vector2 d = b - a;
    const float len = d.Length();
    if (len <= 0) return;
    const Vector2 n{-d.y / len * halfWidth, d.x / len * halfWidth};
    const auto first = static_cast<uint32_t>(m.vertices.size());
    for (const Vector2& p : {a + n, b + n, b - n, a - n})
        m.vertices.push_back({{p.x, p.y, 0}, c});
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

MeshPtr Ring(float outer, float inner, Color c, int segments = 48) {
    auto m = std::make_shared<Mesh>();
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        m->vertices.push_back({{outer * std::cos(a), outer * std::sin(a), 0}, c});
        m->vertices.push_back({{inner * std::cos(a), inner * std::sin(a), 0}, WithAlpha(c, 0)});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        const uint32_t j = (i + 1) % static_cast<uint32_t>(segments);
        m->indices.insert(m->indices.end(), {2 * i, 2 * j, 2 * j + 1, 2 * i, 2 * j + 1, 2 * i + 1});
    }
    return m;
}

float BoardScale() {
    const GameManager* game = GameManager::instance.get();
    return game && game->scale > 0 ? game->scale : 1.0f;
}

// A ring that sweeps out from the pop and fades.
class SweepRing : public Component {
  public:
    float from = 0.3f, to = 2.2f, seconds = 0.5f;  // radius in cells
    void Update() override {
        t_ += Time::deltaTime();
        const float k = std::fmin(t_ / seconds, 1.0f);
        const float ease = 1 - (1 - k) * (1 - k);
        const float r = (from + (to - from) * ease) * BoardScale();
        transform().SetLocalScale({r, r, 1});
        if (auto* rend = gameObject()->GetComponent<MeshRenderer>())
            rend->SetColor({1, 1, 1, 1 - k});
        if (k >= 1) gameObject()->SetActive(false);
    }

  private:
    float t_ = 0;
};

// Bolts from the popped lightning piece to every popped piece of its colour.
class LightningBolts : public Component {
  public:
    std::string tag;
    Color colour;
    void Awake() override {
        // The group is still listed while its pieces pop; they are gone by the next frame.
        const GameManager* game = GameManager::instance.get();
        if (!game) return;
        for (const Piece& p : game->adjacents) {
            const MouseManager* m = GameManager::MM(p);
            if (m && m->isDestroyed && p->tag == tag) targets_.push_back(p->transform().position());
        }
    }
    void Update() override {
        t_ += Time::deltaTime();
        // A fresh crackle every few frames, fading out.
        if (t_ >= nextCrackle_) {
            Crackle();
            nextCrackle_ += 0.07f;
        }
        const float k = std::fmin(t_ / kLife, 1.0f);
        if (auto* rend = gameObject()->GetComponent<MeshRenderer>())
            rend->SetColor({1, 1, 1, 1 - k * k});
        if (k >= 1) gameObject()->SetActive(false);
    }

  private:
    static constexpr float kLife = 0.55f;
    void Crackle() {
        auto* rend = gameObject()->GetComponent<MeshRenderer>();
        if (!rend) return;
        RandomSource& rng = engine().visualRandom();
        auto mesh = std::make_shared<Mesh>();
        const Vector3 o = transform().position();
        const float s = BoardScale();
        for (const Vector3& target : targets_) {
            const Vector2 d{target.x - o.x, target.y - o.y};
            const float len = d.Length();
            if (len < 0.05f * s) continue;
            const Vector2 n{-d.y / len, d.x / len};
            const int steps = std::max(3, static_cast<int>(len / (0.45f * s)));
            std::vector<Vector2> pts{{0, 0}};
            for (int i = 1; i < steps; ++i) {
                const float along = static_cast<float>(i) / static_cast<float>(steps);
                pts.push_back(d * along + n * (rng.Range(-0.16f, 0.16f) * s));
            }
            pts.push_back(d);
            // A wide glow in the colour under a white-hot core.
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                Segment(*mesh, pts[i], pts[i + 1], 0.1f * s, WithAlpha(colour, 0.55f));
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                Segment(*mesh, pts[i], pts[i + 1], 0.035f * s, Color(1, 1, 0.92f, 1));
        }
        rend->mesh = mesh;
    }
    std::vector<Vector3> targets_;
    float t_ = 0, nextCrackle_ = 0;
};

// A puff wherever a piece vanishes or returns while the shuffle runs.
class ShuffleWatch : public Component {
  public:
    PrefabPtr puff;
    void Update() override {
        t_ += Time::deltaTime();
        GameManager* game = GameManager::instance.get();
        if (!game || (!game->ShuffleUnderWay() && t_ > 0.1f)) {
            gameObject()->SetActive(false);
            return;
        }
        Transform& board = game->gameObject()->transform();
        std::unordered_map<const GameObject*, bool> now;
        for (int i = 0; i < board.childCount(); ++i) {
            GameObject* p = board.GetChild(i)->gameObject();
            now[p] = p->activeSelf();
            const auto was = last_.find(p);
            if (was != last_.end() && was->second != p->activeSelf() && puff) {
                GameObject* fx = Instantiate(puff, p->transform().position(), {});
                Destroy(fx, 1.0f);
            }
        }
        last_ = std::move(now);
    }

  private:
    std::unordered_map<const GameObject*, bool> last_;  // shown state last frame
    float t_ = 0;
};

struct ShardLook {
    int count;
    float speedMin, speedMax, life, size;
    Color color;
};

void AddShards(GameObject& parent, const ShardLook& look) {
    if (!prefs::MotionOn()) return;  // the rings' fades stand for them
    GameObject* o = parent.scene()->CreateObject("Shards", &parent);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->burstCount = look.count;
    ps->speedMin = look.speedMin;
    ps->speedMax = look.speedMax;
    ps->lifeMin = look.life * 0.6f;
    ps->lifeMax = look.life;
    ps->sizeMin = look.size * 0.6f;
    ps->sizeMax = look.size;
    ps->gravity = -2.0f;
    ps->color = look.color;
    ps->sortingOrder = kEffectOrder;
    ps->playOnAwake = true;
}

void AddRing(GameObject& root, const std::string& name, MeshPtr mesh, float from, float to,
             float seconds) {
    GameObject* ring = root.scene()->CreateObject(name, &root);
    auto* r = ring->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sortingOrder = kEffectOrder;
    auto* sweep = ring->AddComponent<SweepRing>();
    sweep->from = from;
    sweep->to = to;
    sweep->seconds = seconds;
    ring->transform().SetLocalScale({from, from, 1});
}

}  // namespace

PrefabPtr MakeLightningFlash(const std::string& colourTag, Color colour) {
    auto prefab = std::make_shared<Prefab>();
    prefab->name = "LightningFlash";
    // The rings look the same for every colour: one mesh each, shared by every template.
    static const MeshPtr sharedFlash = Ring(0.55f, 0.0f, Color(1, 1, 0.85f, 0.9f));
    const MeshPtr flash = sharedFlash;
    prefab->build = [colourTag, colour, flash](GameObject& root) {
        auto* r = root.AddComponent<MeshRenderer>();
        r->sortingOrder = kEffectOrder;
        auto* bolts = root.AddComponent<LightningBolts>();
        bolts->tag = colourTag;
        bolts->colour = colour;
        AddRing(root, "Flash", flash, 0.2f, 1.1f, 0.3f);
    };
    return prefab;
}

PrefabPtr MakeBlastRing(Color colour) {
    auto prefab = std::make_shared<Prefab>();
    prefab->name = "BlastRing";
    static const MeshPtr sharedHot = Ring(1.0f, 0.78f, Color(1, 0.86f, 0.55f, 1));
    const MeshPtr hot = sharedHot;
    static const MeshPtr sharedGlow = Ring(1.0f, 0.0f, Color(1, 0.9f, 0.7f, 0.5f));
    const MeshPtr glow = sharedGlow;
    // Heavier than a plain pop: more, faster, bigger shards, hot-tinted.
    const ShardLook shards{34, 3.0f, 7.5f, 0.7f, 0.34f, Mix(colour)};
    prefab->build = [hot, glow, shards](GameObject& root) {
        AddRing(root, "Glow", glow, 0.2f, 1.5f, 0.35f);
        AddRing(root, "Ring", hot, 0.3f, 2.3f, 0.5f);
        AddShards(root, shards);
    };
    return prefab;
}

MeshPtr StillFadeMesh(Color colour) {
    return Ring(1.0f, 0.0f, colour);
}

void AddStillFade(GameObject& root, MeshPtr disc, float radius, float seconds) {
    auto* r = root.AddComponent<MeshRenderer>();
    r->mesh = std::move(disc);
    r->sortingOrder = kEffectOrder;
    auto* fade = root.AddComponent<SweepRing>();
    fade->from = fade->to = radius;  // it keeps its size and only fades
    fade->seconds = seconds;
    root.transform().SetLocalScale({radius, radius, 1});
}

PrefabPtr MakeShuffleSwirl() {
    auto prefab = std::make_shared<Prefab>();
    prefab->name = "ShuffleSwirl";
    const MeshPtr ring = Ring(1.0f, 0.8f, Color(0.55f, 0.95f, 1, 1));
    auto puff = std::make_shared<Prefab>();
    puff->name = "ShufflePuff";
    puff->build = [](GameObject& root) {
        AddShards(root, {9, 0.6f, 1.8f, 0.35f, 0.22f, Color(0.7f, 0.97f, 1, 1)});
    };
    prefab->build = [ring, puff](GameObject& root) {
        // Without motion the swirl does not sweep out: it shows round the board's middle and
        // fades.
        if (prefs::MotionOn()) {
            AddRing(root, "Swirl", ring, 0.3f, 3.0f, 0.6f);
        } else {
            AddRing(root, "Swirl", ring, 1.6f, 1.6f, 0.4f);
        }
        root.AddComponent<ShuffleWatch>()->puff = puff;
    };
    return prefab;
}

// --- the level banner ---------------------------------------------------------------------------

// The HUD's written line names the level to reach next ("level 2: 30000" while level 1 is
// played); the banner names the level being played, which is the level counter itself.
std::string LevelBanner::LevelTitle(int level, int goal) {
    return "level " + std::to_string(level) + " \xC2\xB7 reach " + Grouped(goal);
}
std::string LevelBanner::LevelCaption(int level) {
    return level >= kLastLevel ? "The last level: reach it to win." : std::string();
}
std::string LevelBanner::LevelClearTitle(int level) {
    return "level " + std::to_string(level) + " clear!";
}

void LevelBanner::Show(const std::string& big, const std::string& small, float seconds) {
    if (title) title->SetText(big);
    if (caption) caption->SetText(small);
    shownFor_ = 0;
    showFor_ = seconds;
    if (card) card->SetActive(true);
}

void LevelBanner::Update() {
    const GameManager* game = GameManager::instance.get();
    if (!game || !game->progMode) return;
    // A level change under way that is not over within one call: the dead end was judged,
    // what was left has popped, and the next board follows in a second. (A board emptied
    // by play goes straight to the next level.)
    if (game->proglvlchanged && !seenChange_ && !game->gameOver && game->progLV >= 1) {
        seenChange_ = true;
        const GUIManager* gui = GUIManager::instance.get();
        Show(LevelClearTitle(game->progLV), gui ? "score: " + Grouped(gui->score) : std::string(),
             1.0f);
    }
    if (game->progLV != seenLevel_) {
        seenLevel_ = game->progLV;
        seenChange_ = false;
        Show(LevelTitle(game->progLV, game->progMIN), LevelCaption(game->progLV), 1.8f);
    }
    if (!game->proglvlchanged) seenChange_ = false;
    if (shownFor_ >= showFor_) return;
    // A panel that opens (the end, the offer, the pause) ends the banner: it sits over the
    // board's middle, where the panel's card is.
    const GUIManager* gui = GUIManager::instance.get();
    const auto up = [](const Ref<GameObject>& o) { return o && o->activeSelf(); };
    if (gui && (up(gui->gameOverPanel) || up(gui->adPanel) || up(gui->pauseText))) {
        shownFor_ = showFor_;
        if (card) card->SetActive(false);
        return;
    }

    // Pop in with a little overshoot, hold, fade out.
    shownFor_ += Time::deltaTime();
    const float k = std::fmin(shownFor_ / showFor_, 1.0f);
    const float grow = std::fmin(shownFor_ / 0.2f, 1.0f);
    const float s = 0.55f + 0.45f * (1 - (1 - grow) * (1 - grow)) + 0.08f * std::sin(grow * kPi);
    const float alpha = k < 0.75f ? 1.0f : 1.0f - (k - 0.75f) / 0.25f;
    if (title) {
        title->fontSize = titleSize * s;
        title->opacity = alpha;
    }
    if (caption) {
        caption->fontSize = captionSize * s;
        caption->opacity = alpha;
    }
    if (cardImage) cardImage->color.a = 0.82f * alpha;
    if (k >= 1 && card) card->SetActive(false);
}

void LevelBanner::Start() {
    const GameManager* game = GameManager::instance.get();
    if (!game || !game->progMode) return;
    using namespace ui;
    Scene& scene = *gameObject()->scene();
    // Over the board's middle while the new board is revealed (no tap counts then), and
    // gone before play: the HUD sits right above the board, with no band to spare.
    GameObject* c = MakePanel(scene, "LevelBannerCard", gameObject(),
                              At({0.5f, kBoardCentreHeight}, {0, 0}, {760, 236}));
    auto* image = c->GetComponent<Image>();
    image->raycastTarget = false;  // the board under it stays tappable
    image->color = kCard;
    card = c;
    cardImage = image;
    title =
        MakeLabel(scene, "LevelBannerTitle", c, {{0, 0.45f}, {1, 1}, {0.5f, 0.5f}, {}, {-40, -10}},
                  "", titleSize, kHighlight);
    caption = MakeLabel(scene, "LevelBannerGoal", c,
                        {{0, 0}, {1, 0.45f}, {0.5f, 0.5f}, {}, {-40, -10}}, "", captionSize, kText);
    c->SetActive(false);
}

void BuildLevelBanner(Scene& /*scene*/, GameObject* canvas) {
    canvas->AddComponent<LevelBanner>();
}

}  // namespace hb::scenes
