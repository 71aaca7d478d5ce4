// A loaded scene: owns its objects, in creation order, and runs their components.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace hb {

class Scene {
  public:
    Scene(Engine* engine, std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return *engine_; }

    // A new empty object, shown, at the parent's origin (or the world origin).
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // A fresh copy of the template at a world position and rotation (Euler degrees).
    GameObject* Instantiate(const Prefab& prefab, Vector3 position, Vector3 eulerAngles);

    // First shown object with that name, in creation order.
    GameObject* Find(const std::string& name) const;
    GameObject* FindIncludingInactive(const std::string& name) const;

    // Deferred to the end of this frame, or to the end of the first frame at least
    // `delay` seconds later. Children go with their parent.
    void Destroy(GameObject* object, float delay = 0);

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // While building (a scene's objects, an instantiated template), creation steps wait
    // until the outermost build ends, so that they see the designer's values.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // Frame phases (see Engine::Frame).
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates(float dt);
    // Really destroys what is due at game time `now`.
    void ProcessDestroys(double now);
    // Game time of the earliest delayed destruction; +infinity when none is pending.
    double NextDestroyDue() const;
    // Destroys every object except those kept alive across loads; returns the survivors.
    std::vector<std::unique_ptr<GameObject>> Unload();
    void Adopt(std::unique_ptr<GameObject> object);

    // Bumped whenever something that is drawn changes.
    uint64_t version() const { return version_; }
    void Touch() { ++version_; }
    // Bumped (with version) only when the tree changes: an object or component created or
    // destroyed, shown or hidden, or given another parent. The interface's layout depends
    // on these and on its rectangles' fields, not on every move of a piece or a shard.
    uint64_t treeVersion() const { return treeVersion_; }
    void TouchTree() {
        ++treeVersion_;
        ++version_;
    }
    // Bumped, besides the tree version, only by the tree changes that the interface's
    // layout can see: within a canvas's tree or above a canvas (see
    // GameObject::InInterface, HoldsCanvasWithin), or a canvas or a rectangle added. The
    // pieces and shards that come and go all game long leave it alone, and so the
    // interface is not laid out again for each of them.
    uint64_t interfaceVersion() const { return interfaceVersion_; }
    void TouchInterface() { ++interfaceVersion_; }
    // Components that place the interface (see Component::placesInterface_), in creation
    // order.
    const std::vector<Component*>& interfacePlacers() const { return placers_; }
    // Buttons and switches (see Component::isControl_), in the order they were added: every
    // press visits all of them, and asking every object for them cost more than the press.
    const std::vector<Component*>& controls() const { return controls_; }
    // Stamps an object shown now; the latest stamp keeps frames drawn while it grows in.
    void NoteShown(GameObject* o);
    double lastShownAt() const { return lastShownAt_; }

  private:
    friend class GameObject;
    friend class Transform;
    void RegisterComponent(Component* c);
    // Creation steps for the components of shown objects in this subtree not yet awake.
    void AwakeSubtree(GameObject* root);
    void AwakeComponent(Component* c);
    static void CollectSubtree(GameObject* root, std::vector<GameObject*>* out);
    // Destruction hooks for the components of these objects, then one pass that ends
    // every routine owned by a component that is leaving.
    void EndComponents(const std::vector<GameObject*>& objects,
                       const std::function<bool(const Component*)>& leaving);

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;       // creation order
    std::vector<Component*> lateUpdaters_;     // creation order
    std::vector<Component*> frameComponents_;  // those that get Start and Update
    size_t firstUnstarted_ = 0;                // components before this index have all started
    std::vector<Component*> pendingAwake_;
    int buildDepth_ = 0;
    bool anyDestroyPending_ = false;
    // What ProcessDestroys looks at before it walks every object: whether a destruction was
    // asked for now, and the earliest game time a delayed one is due (never later than the
    // truth; a destroyed object's time may linger until the next walk).
    bool destroyNow_ = false;
    double nextDestroyAt_ = std::numeric_limits<double>::infinity();
    uint64_t version_ = 1;
    uint64_t treeVersion_ = 1;
    uint64_t interfaceVersion_ = 1;
    std::vector<Component*> placers_;
    std::vector<Component*> controls_;
    double lastShownAt_ = -1e9;
};

// The first component of that kind in the scene, in creation order (null: none, or no
// scene). Dumps look controllers up this way, since their static references are only set
// once the scene has started.
template <class T>
T* FindFirstComponent(const Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& o : scene->objects()) {
        if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
}

// Starts a build and ends it when leaving the scope.
class BuildScope {
  public:
    explicit BuildScope(Scene& s) : scene_(s) { scene_.BeginBuild(); }
    ~BuildScope() { scene_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

  private:
    Scene& scene_;
};

}  // namespace hb
