// Scene objects, their transforms and components, and handles that go empty when the
// object they point at is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Routine.h"

namespace hb {

class Engine;
class Scene;
class GameObject;
class Component;

// Every object owns one of these; its handles watch it through a weak pointer, so a
// handle reads empty from the moment the object is really destroyed (the end of the
// frame in which Destroy was called) and never dangles.
struct AliveToken {};

const std::shared_ptr<AliveToken>& AliveTokenOf(const GameObject* o);
const std::shared_ptr<AliveToken>& AliveTokenOf(const Component* c);

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) alive_ = AliveTokenOf(p);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : alive_(o.alive_), ptr_(o.ptr_) {}

    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Identity: two handles are equal when they point at the same live object; every
    // empty handle equals every other empty handle.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

  private:
    template <class U>
    friend class Ref;
    std::weak_ptr<AliveToken> alive_;
    T* ptr_ = nullptr;
};

class Transform {
  public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}

    GameObject* gameObject() const { return gameObject_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    // World placement through the parent chain.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 eulerAngles() const;  // sum of the chain's Euler angles (exact for z-only turns)
    void SetEulerAngles(Vector3 world);
    Vector3 lossyScale() const;
    // Turns the object about its own axes by `euler` degrees.
    void Rotate(Vector3 euler);

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().AffineInverse(); }

    Transform* parent() const { return parent_; }
    // Makes this a child of `newParent` (null: a root), keeping the world placement when
    // asked. The child goes last in its new parent's children.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    // First descendant (depth first, in child order) with that name.
    Transform* Find(const std::string& name) const;

  private:
    friend class GameObject;
    friend class Scene;
    void Touch();

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
};

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Creation step: when the object first exists as an active object.
    virtual void Awake() {}
    // Once, before the first Update (for a scene's own objects: scene start).
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    // Phase 7 (effects and animation), for components that asked for it.
    virtual void LateUpdate(float /*dt*/) {}

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    Engine& engine() const;
    bool enabled = true;
    bool isActiveAndEnabled() const;

    // Starts a timed sequence owned by this component; its first step runs now.
    Coroutine StartCoroutine(Routine routine);

    // Set by colliders: a ray test looks at these components only, without asking every
    // component of every object what it is.
    bool isCollider() const { return isCollider_; }

  protected:
    // Set in the constructor by components that advance in phase 7.
    bool wantsLateUpdate_ = false;
    // Cleared in the constructor by components with no Start or Update of their own
    // (renderers, colliders, rectangles, buttons, the pieces' own), so the frame loop never
    // visits them. (A component that advances in phase 7 keeps it: its LateUpdate waits
    // until it has started.)
    bool wantsFrameCalls_ = true;
    // Set in the constructor by components whose fields place the interface (rectangles):
    // the interface lays itself out again only when one of them or the tree changed.
    bool placesInterface_ = false;
    // Set in the constructor by canvases: a tree change in or above one, or one added,
    // moves the interface (see Scene::interfaceVersion).
    bool rootsInterface_ = false;
    bool isCollider_ = false;
    // Set in the constructor by the controls a press can reach (buttons, switches): the
    // scene lists them (see Scene::controls).
    bool isControl_ = false;

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
};

class GameObject {
  public:
    GameObject(Scene* scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    // Unique in its engine and stable for the object's life; the same script gives the
    // same ids (dumps name objects by it).
    const uint64_t instanceId;
    bool CompareTag(const std::string& t) const { return tag == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    // Shown/hidden. Hidden objects (or objects under a hidden parent) get no Start or
    // Update, are not drawn and are never hit by a ray.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Game time at which the object was last made shown (or instantiated); read only by
    // drawn effects, so that a new piece can grow into place without touching its
    // transform.
    double shownAt() const { return shownAt_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Lookups are remembered per kind until a component is added: the rules ask pieces
    // for their controller thousands of times a second. A remembered kind that is asked
    // for moves one place toward the front, so the kinds asked for most are found first.
    template <class T>
    T* GetComponent() const {
        const std::type_info* kind = &typeid(T);
        const size_t n = lookups_.size();
        for (size_t i = 0; i < n; ++i) {
            if (lookups_[i].kind != kind) continue;
            void* found = lookups_[i].found;
            if (i > 0) std::swap(lookups_[i], lookups_[i - 1]);
            return static_cast<T*>(found);
        }
        return static_cast<T*>(LookUp(kind, [](Component* c) -> void* {
            return dynamic_cast<T*>(c);
        }));
    }
    // Components of that kind on this object and its descendants (active ones only
    // unless asked), depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(this, includeInactive, out);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // True from the Destroy call until the object is really gone.
    bool destroyRequested() const { return destroyRequested_; }

    // This object or one of its ancestors holds a canvas: it is part of the interface.
    bool InInterface() const;
    // This object or one of its descendants holds a canvas.
    bool HoldsCanvasWithin() const;

  private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend const std::shared_ptr<AliveToken>& AliveTokenOf(const GameObject* o);

    template <class T>
    static void CollectInChildren(GameObject* o, bool includeInactive, std::vector<T*>& out) {
        if (!includeInactive && !o->activeInHierarchy()) return;
        for (const auto& c : o->components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (Transform* ch : o->transform_.children_) {
            CollectInChildren<T>(ch->gameObject(), includeInactive, out);
        }
    }
    void Attach(std::unique_ptr<Component> c);
    bool HoldsCanvas() const;
    // The first component that `cast` accepts (its T*, or null), remembered under `kind`;
    // kept out of line so that the remembered case stays small where it is inlined.
    void* LookUp(const std::type_info* kind, void* (*cast)(Component*)) const;

    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    struct Lookup {
        const std::type_info* kind;
        void* found;  // the T* found, or null
    };
    mutable std::vector<Lookup> lookups_;
    mutable uint64_t activeCheckedAt_ = 0;  // tree version of the remembered answer (0: none)
    mutable bool activeCached_ = true;
    std::shared_ptr<AliveToken> alive_ = std::make_shared<AliveToken>();
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool keepAlive_ = false;
    double destroyAt_ = -1;  // game time of a delayed destruction, or -1
    double shownAt_ = -1e9;
};

// A template: a recipe that builds an object tree. Instantiate builds a fresh copy with
// the template's name, tag, rotation and shown state, placed where asked.
struct Prefab {
    std::string name;
    std::string tag = "Untagged";
    Vector3 rotation{};  // Euler degrees
    Vector3 scale{1, 1, 1};
    bool active = true;
    // Adds children and components to the new root and sets their designer values.
    std::function<void(GameObject& root)> build;
};
using PrefabPtr = std::shared_ptr<const Prefab>;

}  // namespace hb
