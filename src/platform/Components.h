// The engine's stock components: camera, mesh renderer, colliders, particle effect,
// interface canvas and rectangles, audio player, and the audio mixer.
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Mesh.h"
#include "platform/Object.h"

namespace hb {

class Scene;

struct Ray {
    Vector3 origin;
    Vector3 direction;
};

// Axis-aligned box given by its centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void Encapsulate(const Bounds& b);
    static Bounds FromMinMax(Vector3 mn, Vector3 mx);
};

// Orthographic camera looking along +z from its position.
class Camera : public Component {
  public:
    Camera() { wantsFrameCalls_ = false; }
    float orthographicSize = 8;  // half of the visible height, in world units

    // `screen` in pixels (origin bottom-left); z is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Ray ScreenPointToRay(Vector2 screen) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;
};

struct Material {
    Color color{1, 1, 1, 1};
};

// Draws a mesh with the object's world transform; vertex colours × material colour.
class MeshRenderer : public Component {
  public:
    MeshRenderer() { wantsFrameCalls_ = false; }
    MeshPtr mesh;
    int sortingOrder = 0;  // higher draws on top; ties keep creation order

    // The material shared with the template's other clones.
    std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();
    // This renderer's own material: copied from the shared one the first time it is
    // asked for, so tinting one piece never tints another.
    Material& material();
    bool hasOwnMaterial() const { return ownMaterial_; }
    Color color() const { return sharedMaterial->color; }
    void SetColor(Color c);

    // World-space box around the mesh.
    Bounds bounds() const;

  private:
    bool ownMaterial_ = false;
};

class Collider : public Component {
  public:
    Collider() {
        wantsFrameCalls_ = false;
        isCollider_ = true;
    }
    // Distance along the ray to the hit, when the ray hits.
    virtual bool Intersect(const Ray& ray, float* distance) const = 0;
};

// A pointy-top hexagon in the object's plane (z = object's world z).
class HexCollider : public Collider {
  public:
    float radius = 0.5f;  // circumradius, local units
    bool Intersect(const Ray& ray, float* distance) const override;
};

class CircleCollider : public Collider {
  public:
    float radius = 0.5f;
    bool Intersect(const Ray& ray, float* distance) const override;
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vector3 point;
    float distance = 0;
};

namespace Physics {
// Nearest hit among the colliders of shown objects in the active scene.
bool Raycast(const Ray& ray, RaycastHit* hit,
             float maxDistance = std::numeric_limits<float>::infinity());
bool Raycast(Scene& scene, const Ray& ray, RaycastHit* hit,
             float maxDistance = std::numeric_limits<float>::infinity());
}  // namespace Physics

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0, life = 1;
    float size = 0.1f;
    float rotation = 0, spin = 0;  // degrees, degrees per second
};

// A burst effect: Play() throws `burstCount` particles out from the object's position;
// they fly, fall and fade over their life.
class ParticleSystem : public Component {
  public:
    int burstCount = 24;
    float speedMin = 1.5f, speedMax = 4.0f;
    float lifeMin = 0.5f, lifeMax = 0.9f;
    float sizeMin = 0.06f, sizeMax = 0.14f;
    float gravity = -6.0f;
    Color color{1, 1, 1, 1};
    int sortingOrder = 30;
    bool playOnAwake = false;

    ParticleSystem() { wantsLateUpdate_ = true; }
    void Awake() override;
    void LateUpdate(float dt) override;
    void Play();
    void Stop() {
        particles_.clear();
        playing_ = false;
    }
    void Simulate(float dt);
    bool isPlaying() const { return playing_; }
    int aliveCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

  private:
    std::vector<Particle> particles_;
    bool playing_ = false;
};

// Screen-space interface root. Its rectangle is the screen measured in canvas units: the
// reference width of 900 units across, so the height follows the screen's shape
// (1600 on a 9:16 screen).
class Canvas : public Component {
  public:
    Canvas() {
        wantsFrameCalls_ = false;
        rootsInterface_ = true;
    }
    float referenceWidth = 900;

    float scaleFactor() const;  // screen pixels per canvas unit
    Vector2 size() const;       // canvas units
    // Places every rectangle of every shown canvas of the scene (pixel positions).
    static void LayoutAll(Scene& scene);
    void Layout();
    void Awake() override { Layout(); }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax();
    }
};

// A rectangle anchored in its parent's rectangle, in canvas units. After layout the
// object's world position is its pivot point in screen pixels.
class RectTransform : public Component {
  public:
    RectTransform() {
        wantsFrameCalls_ = false;
        placesInterface_ = true;
    }
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};   // pivot offset from the anchor reference point
    Vector2 sizeDelta{100, 100};  // size beyond the anchors' span

    // In canvas units, relative to the pivot (like engines report it).
    Rect rect() const { return localRect_; }
    // In screen pixels.
    Rect screenRect() const { return screenRect_; }

    // Written by the canvas layout.
    void SetLayout(const Rect& local, const Rect& screen) {
        localRect_ = local;
        screenRect_ = screen;
    }

  private:
    Rect localRect_;
    Rect screenRect_;
};

// The game's mixer: exposed parameters in decibels, applied to the audio device's
// groups ("Music", "Effects", "Effects2").
class AudioMixer {
  public:
    explicit AudioMixer(Engine* engine) : engine_(engine) {}
    bool SetFloat(const std::string& name, float db);
    bool GetFloat(const std::string& name, float* db) const;
    const std::map<std::string, float>& values() const { return values_; }
    void ApplyAll();

  private:
    Engine* engine_;
    std::map<std::string, float> values_;
};

// Plays clips through a mixer group. One-shots overlap earlier plays.
class AudioSource : public Component {
  public:
    AudioSource();  // no frame calls
    AudioClipPtr clip;
    std::string outputGroup = "Effects";
    float volume = 1.0f;
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    int playerId() const { return playerId_; }

    // Music: `clip` played over and over from Play() (or from creation with playOnAwake)
    // until Stop() or the end of the object.
    bool loop = false;
    bool playOnAwake = false;
    void Play();
    void Stop();
    bool isPlaying() const;
    void Awake() override;
    void OnDestroy() override { Stop(); }

  private:
    int playerId_;
    int loopHandle_ = 0;
};

}  // namespace hb
