/*
 * Keeps the tree of transforms and the components hanging on it. World placement is not stored but
 * worked out on demand by walking up the parents, so moving a parent needs no update of its
 * children. Each change is reported to the scene, if there is one: placement through Touch,
 * structure and visibility through TouchTree, and whatever may move the interface through
 * TouchInterface. Remembered answers, such as activeInHierarchy, depend on those reports.
 */
#include "platform/Object.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Scene.h"

namespace hb {

const std::shared_ptr<AliveToken>& AliveTokenOf(const GameObject* o) {
    return o->alive_;
}
// A component has no token of its own: its handles go empty with its object, so it must already be
// attached here.
const std::shared_ptr<AliveToken>& AliveTokenOf(const Component* c) {
    return AliveTokenOf(c->gameObject());
}

// --- Transform ---------------------------------------------------------------

void Transform::Touch() {
    if (gameObject_->scene_) gameObject_->scene_->Touch();
}

void Transform::SetLocalPosition(Vector3 p) {
    // Setting an equal value does not touch the scene.
    if (localPosition_ == p) return;
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalEulerAngles(Vector3 e) {
    if (localEuler_ == e) return;
    localEuler_ = e;
    Touch();
}

void Transform::SetLocalScale(Vector3 s) {
    if (localScale_ == s) return;
    localScale_ = s;
    Touch();
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 m = Matrix4::TRS(localPosition_, localEuler_, localScale_);
    for (const Transform* p = parent_; p; p = p->parent_) {
        // Each ancestor multiplies from the left, so a point passes through this object's own
        // transform first and the root's last.
        m = Matrix4::TRS(p->localPosition_, p->localEuler_, p->localScale_) * m;
    }
    return m;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    // The local position lies in the parent's space, so this object's own rotation and scale play
    // no part.
    return parent_->localToWorldMatrix().MultiplyPoint(localPosition_);
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint(world) : world);
}

Vector3 Transform::eulerAngles() const {
    Vector3 e = localEuler_;
    for (const Transform* p = parent_; p; p = p->parent_)
        e = e + p->localEuler_;
    return e;
}

void Transform::SetEulerAngles(Vector3 world) {
    // Undoes the sum made by eulerAngles: a world angle of 90 under a parent at 30 is stored as
    // 60.
    const Vector3 parentEuler = parent_ ? parent_->eulerAngles() : Vector3{};
    SetLocalEulerAngles(world - parentEuler);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        s = Scale(s, p->localScale_);
    return s;
}

void Transform::Rotate(Vector3 euler) {
    SetLocalEulerAngles(localEuler_ + euler);
}

// `newParent` must not be this transform or one below it, since the walks up the parents would
// then never end.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) {
        // Re-parenting to the same parent still moves the child last, as engines do.
        if (parent_) {
            auto& sib = parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
            sib.push_back(this);
        }
        return;
    }
    // Seen by the interface's layout when the object leaves or joins a canvas's tree, or
    // carries a canvas along.
    const bool seenByLayout =
        gameObject_->InInterface() || gameObject_->HoldsCanvasWithin() ||
        (newParent && newParent->gameObject_->InInterface());
    // World values have to be read before the links change, because each getter walks the current
    // parent chain.
    const Vector3 worldPos = position();
    const Vector3 worldEuler = eulerAngles();
    const Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // A parent scale of zero cannot be divided out, so that axis keeps the world value;
        // otherwise a world scale of 6 under a parent scale of 2 becomes a local 3.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        const Vector3 pe = parent_ ? parent_->eulerAngles() : Vector3{};
        localEuler_ = worldEuler - pe;
        localPosition_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint(worldPos) : worldPos;
    }
    if (gameObject_->scene_) {
        // The flag was worked out before the move, as InInterface could no longer see the old
        // ancestors by now.
        if (seenByLayout) gameObject_->scene_->TouchInterface();
        gameObject_->scene_->TouchTree();
    }
}

// Searches a child's whole subtree before its next sibling, so a deep match under the first child
// wins over a direct second child. This object's own name is not tested.
Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : children_) {
        if (c->gameObject_->name == name) return c;
        if (Transform* d = c->Find(name)) return d;
    }
    return nullptr;
}

// --- Component -----------------------------------------------------------------

Transform& Component::transform() const {
    return gameObject_->transform();
}
// Needs an attached component whose object has a scene.
Engine& Component::engine() const {
    return gameObject_->scene()->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled && gameObject_->activeInHierarchy();
}

Coroutine Component::StartCoroutine(Routine routine) {
    return engine().scheduler().Start(this, std::move(routine));
}

// --- GameObject ---------------------------------------------------------------

GameObject::GameObject(Scene* scene, std::string n)
    : name(std::move(n)),
      instanceId(scene ? scene->engine().NextObjectId() : 0),
      scene_(scene),
      transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    // Asked for every component every frame; the answer only changes with the tree (shown,
    // hidden, re-parented), which bumps the scene's tree version.
    const uint64_t tree = scene_ ? scene_->treeVersion() : 0;
    // Without a scene there is no version to compare with, so the chain is walked on each call.
    if (scene_ && activeCheckedAt_ == tree) return activeCached_;
    bool active = true;
    for (const GameObject* o = this; o && active;
         o = o->transform_.parent_ ? o->transform_.parent_->gameObject_ : nullptr) {
        active = o->activeSelf_;
    }
    activeCached_ = active;
    activeCheckedAt_ = tree;
    return active;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (scene_) {
        // Only a canvas's own shown state decides whether it is laid out.
        if (HoldsCanvasWithin()) scene_->TouchInterface();
        // Has to come before activeInHierarchy below, which could otherwise return the answer
        // remembered from before the change and leave the subtree unawakened.
        scene_->TouchTree();
        // Noted even under a hidden parent, whereas awakening waits until the whole chain is
        // shown.
        if (active) scene_->NoteShown(this);
        if (active && activeInHierarchy()) scene_->AwakeSubtree(this);
    }
}

bool GameObject::HoldsCanvas() const {
    return std::any_of(components_.begin(), components_.end(),
                       [](const auto& c) { return c->rootsInterface_; });
}

bool GameObject::InInterface() const {
    for (const Transform* t = &transform_; t; t = t->parent_) {
        if (t->gameObject_->HoldsCanvas()) return true;
    }
    return false;
}

// Looks down through the whole subtree, hidden objects included, and stops at the first canvas.
bool GameObject::HoldsCanvasWithin() const {
    if (HoldsCanvas()) return true;
    return std::any_of(transform_.children_.begin(), transform_.children_.end(),
                       [](const Transform* ch) { return ch->gameObject_->HoldsCanvasWithin(); });
}

void* GameObject::LookUp(const std::type_info* kind, void* (*cast)(Component*)) const {
    void* found = nullptr;
    for (const auto& c : components_) {
        if ((found = cast(c.get()))) break;
    }
    // A null result is remembered too, so asking again for a kind the object lacks does not repeat
    // the casts. The stored pointer is already a T*, and may only be cast back to the type `kind`
    // names.
    lookups_.push_back({kind, found});
    return found;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Still null while the component's constructor runs, so transform() and engine() cannot be
    // used there; it is set before the scene sees the component.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // A remembered null may be wrong now that there is one more component.
    lookups_.clear();
    if (scene_) {
        scene_->RegisterComponent(raw);
        // On a hidden object Awake is put off until SetActive shows it.
        if (activeInHierarchy()) scene_->AwakeComponent(raw);
        if (raw->placesInterface_ || raw->rootsInterface_) scene_->TouchInterface();
        scene_->TouchTree();
    }
}

}  // namespace hb
