/*
 * Implements the per-object behaviour behind drawing, picking, particle effects, interface layout
 * and sound. World-space work starts from the owning object's transform, while screen size, random
 * numbers, the active scene and the audio device come from the engine. Picking runs from a screen
 * pixel through the camera's scale to a ray, which the raycast then tests against collider
 * outlines in their local space. Interface layout goes from the canvas down the object tree, so a
 * parent's pixel rectangle must be known before its children's. Audio sources start sounds
 * directly on the device, and the mixer keeps its own copy of the levels it sends there.
 */
#include "platform/Components.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/audio/AudioDevice.h"

namespace hb {

// --- Bounds -------------------------------------------------------------------

Bounds Bounds::FromMinMax(Vector3 mn, Vector3 mx) {
    // Half the sum is the centre and half the difference the half-size: 2 and 6 on an axis give
    // centre 4 and extent 2.
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

void Bounds::Encapsulate(const Bounds& b) {
    const Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
    *this = FromMinMax({std::min(a0.x, b0.x), std::min(a0.y, b0.y), std::min(a0.z, b0.z)},
                       {std::max(a1.x, b1.x), std::max(a1.y, b1.y), std::max(a1.z, b1.z)});
}

// --- Camera -------------------------------------------------------------------

float Camera::UnitsPerPixel() const {
    // The orthographic size is half the visible height, hence the factor 2: size 8 on a 1600-pixel
    // screen gives 16 / 1600 = 0.01 units per pixel. A screen without height gives 0, which
    // WorldToScreenPoint must check before dividing.
    const int h = engine().screenHeight();
    return h > 0 ? 2.0f * orthographicSize / static_cast<float>(h) : 0.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Engine& e = engine();
    const float upp = UnitsPerPixel();
    const Vector3 c = transform().position();
    // The middle of the screen maps to the camera's own x and y. The same scale serves both axes,
    // so a wider screen shows more world instead of stretching it.
    return {c.x + (screen.x - e.screenWidth() * 0.5f) * upp,
            c.y + (screen.y - e.screenHeight() * 0.5f) * upp, c.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Engine& e = engine();
    const float upp = UnitsPerPixel();
    const Vector3 c = transform().position();
    if (upp == 0) return {};
    return {(world.x - c.x) / upp + e.screenWidth() * 0.5f,
            (world.y - c.y) / upp + e.screenHeight() * 0.5f, world.z - c.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    // The direction has length 1, so distances found along this ray are world units in front of
    // the camera.
    return {ScreenToWorldPoint({screen.x, screen.y, 0}), {0, 0, 1}};
}

// --- MeshRenderer ---------------------------------------------------------------

Material& MeshRenderer::material() {
    // Only the first call copies. From then on sharedMaterial points at the private copy, so
    // color() and later tints read and write the same object. The pointer must not be null here,
    // because it is dereferenced to make the copy.
    if (!ownMaterial_) {
        sharedMaterial = std::make_shared<Material>(*sharedMaterial);
        ownMaterial_ = true;
    }
    return *sharedMaterial;
}

void MeshRenderer::SetColor(Color c) {
    material().color = c;
    if (gameObject()->scene()) gameObject()->scene()->Touch();
}

Bounds MeshRenderer::bounds() const {
    const Matrix4 m = gameObject()->transform().localToWorldMatrix();
    const Vector3 center = m.MultiplyPoint({});
    // Without vertices the result is a zero-size box at the object's position.
    if (!mesh || mesh->vertices.empty()) return {center, {}};
    const Vector3 lo = mesh->BoundsMin(), hi = mesh->BoundsMax();
    Vector3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    // The three low bits of i pick a corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z. All eight
    // are transformed because after a rotation any of them may become the extreme on a world axis.
    for (int i = 0; i < 8; ++i) {
        const Vector3 p =
            m.MultiplyPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
    return Bounds::FromMinMax(mn, mx);
}

// --- Colliders --------------------------------------------------------------------

namespace {

// Where the ray meets the plane z = const; false when parallel or behind.
bool PlaneHit(const Ray& ray, float z, Vector3* point, float* distance) {
    // A ray lying within the plane also counts as parallel and misses.
    if (ray.direction.z == 0) return false;
    // t counts multiples of the direction vector, so it is a true distance only for a direction of
    // length 1.
    const float t = (z - ray.origin.z) / ray.direction.z;
    if (t < 0) return false;
    *point = ray.origin + ray.direction * t;
    *distance = t;
    return true;
}

}  // namespace

bool HexCollider::Intersect(const Ray& ray, float* distance) const {
    const Matrix4 m = transform().localToWorldMatrix();
    Vector3 p;
    // PlaneHit fills in the distance before the outline is tested, so callers may use it only when
    // Intersect returns true.
    if (!PlaneHit(ray, m.Translation().z, &p, distance)) return false;
    // Test in local space so that scale and rotation follow the object.
    const Vector3 l = m.AffineInverse().MultiplyPoint(p);
    const float x = std::fabs(l.x), y = std::fabs(l.y);
    const float r = radius;
    const float halfWidth = r * 0.8660254f;  // pointy-top: flat sides left and right
    // This box test settles the flat sides and the tips; the next one cuts the corners. With r =
    // 0.5, halfWidth is about 0.433 and the point (0.4, 0.4) passes here, but then 0.433 * 0.4 +
    // 0.25 * 0.4 = 0.273 exceeds 0.2165, so it misses.
    if (x > halfWidth || y > r) return false;
    // The slanted edges: from (halfWidth, r/2) to (0, r).
    return halfWidth * y + 0.5f * r * x <= halfWidth * r + 1e-6f;
}

bool CircleCollider::Intersect(const Ray& ray, float* distance) const {
    const Matrix4 m = transform().localToWorldMatrix();
    Vector3 p;
    if (!PlaneHit(ray, m.Translation().z, &p, distance)) return false;
    const Vector3 l = m.AffineInverse().MultiplyPoint(p);
    // Comparing squares avoids a square root, and a point exactly on the rim counts as a hit.
    return l.x * l.x + l.y * l.y <= radius * radius;
}

namespace Physics {

bool Raycast(Scene& scene, const Ray& ray, RaycastHit* hit, float maxDistance) {
    bool found = false;
    float best = maxDistance;
    for (const auto& o : scene.objects()) {
        if (o->destroyRequested() || !o->GetComponent<Collider>() || !o->activeInHierarchy())
            continue;
        for (const auto& c : o->components()) {
            if (!c->isCollider()) continue;
            // The cast relies on isCollider() being true only for classes derived from Collider,
            // whose constructor sets that flag.
            auto* col = static_cast<Collider*>(c.get());
            if (!col->enabled) continue;
            float d = 0;
            // A hit exactly at maxDistance is accepted, but once something is found only a
            // strictly nearer one replaces it. Among equal distances the first in scene order
            // therefore wins. The caller's hit is left untouched when nothing is found.
            if (col->Intersect(ray, &d) && d <= best && (!found || d < best)) {
                found = true;
                best = d;
                if (hit) *hit = {col, o.get(), ray.origin + ray.direction * d, d};
            }
        }
    }
    return found;
}

bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) {
    Engine* e = Engine::Current();
    if (!e || !e->activeScene()) return false;
    return Raycast(*e->activeScene(), ray, hit, maxDistance);
}

}  // namespace Physics

// --- ParticleSystem -------------------------------------------------------------------

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    RandomSource& rng = engine().visualRandom();
    const Vector3 origin = transform().position();
    const float scale = transform().lossyScale().x;
    // Playing again replaces the current burst instead of adding to it.
    particles_.clear();
    for (int i = 0; i < burstCount; ++i) {
        Particle p;
        const float angle = rng.Range(0.0f, 6.2831853f);
        const float speed = rng.Range(speedMin, speedMax) * scale;
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
        p.life = rng.Range(lifeMin, lifeMax);
        p.size = rng.Range(sizeMin, sizeMax) * scale;
        p.rotation = rng.Range(0.0f, 360.0f);
        p.spin = rng.Range(-540.0f, 540.0f);
        particles_.push_back(p);
    }
    playing_ = true;
    if (gameObject()->scene()) gameObject()->scene()->Touch();
}

void ParticleSystem::LateUpdate(float dt) {
    // The playing flag keeps a burst of zero particles going until the next Simulate, which clears
    // it.
    if (particles_.empty() && !playing_) return;
    Simulate(dt);
    if (gameObject()->scene()) gameObject()->scene()->Touch();
}

void ParticleSystem::Simulate(float dt) {
    const float g = gravity * transform().lossyScale().x;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y += g * dt;
        // A little drag so the shards slow down as they fade.
        const float drag = std::max(0.0f, 1.0f - 2.5f * dt);
        // At dt = 0.1 the factor is 0.75. From 0.4 seconds on it is held at 0, so a long frame
        // stops a particle instead of throwing it backwards.
        p.velocity = p.velocity * drag;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Ageing comes first in the step, so a particle that reaches its life in this frame is removed
    // before it can be read again.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (particles_.empty()) playing_ = false;
}

// --- Canvas and rectangles ---------------------------------------------------------------

float Canvas::scaleFactor() const {
    const int w = engine().screenWidth();
    return w > 0 ? static_cast<float>(w) / referenceWidth : 1.0f;
}

Vector2 Canvas::size() const {
    const Engine& e = engine();
    const float w = static_cast<float>(std::max(1, e.screenWidth()));
    return {referenceWidth, referenceWidth * static_cast<float>(e.screenHeight()) / w};
}

namespace {

void LayoutRect(GameObject* o, const Rect& parentPx, float scale) {
    // An object without a RectTransform passes its parent's rectangle on to its children
    // unchanged.
    Rect here = parentPx;
    if (auto* rt = o->GetComponent<RectTransform>()) {
        const float ax0 = parentPx.x + parentPx.width * rt->anchorMin.x;
        const float ay0 = parentPx.y + parentPx.height * rt->anchorMin.y;
        const float ax1 = parentPx.x + parentPx.width * rt->anchorMax.x;
        const float ay1 = parentPx.y + parentPx.height * rt->anchorMax.y;
        // Anchors are fractions of the parent, offsets are canvas units. With a parent 1800 pixels
        // wide at x = 0, scale 2, both anchors and pivot at 0.5, sizeDelta 100 and
        // anchoredPosition 10, the width is 200, the pivot lands at 920 and the left edge at 820.
        const float w = (ax1 - ax0) + rt->sizeDelta.x * scale;
        const float h = (ay1 - ay0) + rt->sizeDelta.y * scale;
        // The anchors' reference point for the pivot.
        const float refX = ax0 + (ax1 - ax0) * rt->pivot.x;
        const float refY = ay0 + (ay1 - ay0) * rt->pivot.y;
        const float px = refX + rt->anchoredPosition.x * scale;
        const float py = refY + rt->anchoredPosition.y * scale;
        here = {px - w * rt->pivot.x, py - h * rt->pivot.y, w, h};
        const float inv = scale != 0 ? 1.0f / scale : 1.0f;
        // The local rectangle is divided back into canvas units and measured from the pivot; in
        // the example above it starts at -50 and is 100 wide.
        rt->SetLayout({-w * rt->pivot.x * inv, -h * rt->pivot.y * inv, w * inv, h * inv}, here);
        o->transform().SetPosition({px, py, 0});
    }
    for (int i = 0; i < o->transform().childCount(); ++i) {
        LayoutRect(o->transform().GetChild(i)->gameObject(), here, scale);
    }
}

}  // namespace

void Canvas::Layout() {
    const Engine& e = engine();
    const float scale = scaleFactor();
    const Rect screen{0, 0, static_cast<float>(e.screenWidth()),
                      static_cast<float>(e.screenHeight())};
    GameObject* root = gameObject();
    if (auto* rt = root->GetComponent<RectTransform>()) {
        // The canvas' own rectangle is the whole screen.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = {};
        rt->sizeDelta = {};
    }
    // The root sits at the origin, not at its pivot in pixels as LayoutRect does for rectangles
    // below it, so it is handled separately here.
    root->transform().SetPosition({0, 0, 0});
    if (auto* rt = root->GetComponent<RectTransform>()) {
        const Vector2 sz = size();
        rt->SetLayout({-sz.x * 0.5f, -sz.y * 0.5f, sz.x, sz.y}, screen);
    }
    for (int i = 0; i < root->transform().childCount(); ++i) {
        LayoutRect(root->transform().GetChild(i)->gameObject(), screen, scale);
    }
}

void Canvas::LayoutAll(Scene& scene) {
    for (const auto& o : scene.objects()) {
        // Canvases skipped here keep the rectangles of their last layout.
        if (!o->activeInHierarchy()) continue;
        if (auto* c = o->GetComponent<Canvas>()) c->Layout();
    }
}

// --- Audio ---------------------------------------------------------------------------

bool AudioMixer::SetFloat(const std::string& name, float db) {
    // The stored value is what GetFloat reports and what ApplyAll sends to the device again; any
    // name is accepted.
    values_[name] = db;
    engine_->audio().SetParameter(name, db);
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float* db) const {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    if (db) *db = it->second;
    return true;
}

void AudioMixer::ApplyAll() {
    for (const auto& [name, db] : values_)
        engine_->audio().SetParameter(name, db);
}

namespace {
std::atomic<int> gNextPlayerId{1};
}

AudioSource::AudioSource() : playerId_(gNextPlayerId++) {
    wantsFrameCalls_ = false;
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c) return;
    // No handle is kept for a one-shot, so Stop() does not end it and isPlaying() does not report
    // it.
    engine().audio().PlayOneShot(playerId_, c, outputGroup, volume * volumeScale);
}

void AudioSource::Awake() {
    // A copy that is already on its way out (a second music carrier) stays silent.
    if (playOnAwake && !gameObject()->destroyRequested()) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    if (!loop) {
        PlayOneShot(clip);
        return;
    }
    // Ends a loop already running from this source; otherwise its handle would be overwritten and
    // Stop() could no longer reach it.
    Stop();
    loopHandle_ = engine().audio().PlayLoop(clip, outputGroup, volume);
}

void AudioSource::Stop() {
    // Zero means no loop is held, so repeated stops, including the one from OnDestroy, do nothing.
    if (loopHandle_ == 0) return;
    engine().audio().Stop(loopHandle_);
    loopHandle_ = 0;
}

bool AudioSource::isPlaying() const {
    // As far as the game is concerned: a silent device still "plays" its loops.
    return loopHandle_ != 0;
}

}  // namespace hb
