/*
 * Owns a scene's game objects and takes their components through waking, starting, frame updates
 * and destruction. One list owns the objects; their components sit in several raw-pointer lists by
 * role, so code that frees objects must purge those lists too. Waking is put off while a build is
 * open, a component must be awake before RunStarts starts it, and it gets updates only once
 * started. Destroy merely marks an object, and ProcessDestroys does the removal later. Unload
 * empties the scene and hands back the keep-alive objects, which Adopt takes in one at a time.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <limits>

#include "platform/Engine.h"

namespace hb {

Scene::Scene(Engine* engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

// Routines are cancelled while their owning components still exist; the scheduler would otherwise
// keep owner pointers into freed objects. OnDestroy is not called on this path.
Scene::~Scene() {
    for (Component* c : components_)
        engine_->scheduler().CancelOwnedBy(c);
    objects_.clear();
}

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(this, name));
    GameObject* o = objects_.back().get();
    if (parent) o->transform().SetParent(&parent->transform(), false);
    TouchTree();
    return o;
}

GameObject* Scene::Instantiate(const Prefab& prefab, Vector3 position, Vector3 eulerAngles) {
    // Held open for the whole function, so components added by the prefab's build function wake
    // only after position, tag, active state and shown time are set.
    BuildScope build(*this);
    GameObject* root = CreateObject(prefab.name + "(Clone)");
    root->tag = prefab.tag;
    root->transform().SetLocalPosition(position);
    root->transform().SetLocalEulerAngles(eulerAngles);
    root->transform().SetLocalScale(prefab.scale);
    if (prefab.build) prefab.build(*root);
    root->SetActive(prefab.active);
    if (prefab.active) NoteShown(root);
    return root;
}

void Scene::NoteShown(GameObject* o) {
    o->shownAt_ = engine_->time();
    lastShownAt_ = o->shownAt_;
}

GameObject* Scene::Find(const std::string& name) const {
    for (const auto& o : objects_) {
        if (o->name == name && !o->destroyRequested_ && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

// Unlike Find, this also returns objects already marked for destruction. With duplicate names the
// earliest in the list wins.
GameObject* Scene::FindIncludingInactive(const std::string& name) const {
    for (const auto& o : objects_) {
        if (o->name == name) return o.get();
    }
    return nullptr;
}

void Scene::Destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay <= 0) {
        object->destroyRequested_ = true;
        destroyNow_ = true;
    } else {
        const double at = engine_->time() + delay;
        // The earliest deadline wins: a call at time 10 with delay 5 sets 15, a call at 11 with
        // delay 2 pulls it in to 13, and a later, longer delay changes nothing.
        if (object->destroyAt_ < 0 || at < object->destroyAt_) object->destroyAt_ = at;
        nextDestroyAt_ = std::min(nextDestroyAt_, at);
    }
    anyDestroyPending_ = true;
}

void Scene::EndBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<Component*> pending;
    // The queue is emptied before any Awake runs, so an Awake that opens a build of its own fills
    // a fresh queue and cannot disturb this loop.
    pending.swap(pendingAwake_);
    for (Component* c : pending) {
        // Tested again here because a component may have been queued twice, or its object switched
        // off, since it was queued. An inactive one is dropped from the queue unawoken.
        if (!c->awoken_ && c->gameObject_->activeInHierarchy()) AwakeComponent(c);
    }
}

// One component can land in several lists. A list added here must also be purged in
// ProcessDestroys and cleared in Unload, or it keeps pointers to freed components.
void Scene::RegisterComponent(Component* c) {
    components_.push_back(c);
    if (c->wantsFrameCalls_) frameComponents_.push_back(c);
    if (c->wantsLateUpdate_) lateUpdaters_.push_back(c);
    if (c->placesInterface_) placers_.push_back(c);
    if (c->isControl_) controls_.push_back(c);
}

void Scene::RunLateUpdates(float dt) {
    // The count is fixed and access is by index because a LateUpdate may register components,
    // which can reallocate the vector; newcomers wait for the next pass.
    const size_t n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate(dt);
    }
}

void Scene::AwakeComponent(Component* c) {
    if (c->awoken_) return;
    if (building()) {
        pendingAwake_.push_back(c);
        return;
    }
    // Set before the call, so a nested request to wake the same component returns at once.
    c->awoken_ = true;
    c->Awake();
}

void Scene::AwakeSubtree(GameObject* root) {
    // An inactive object shuts off its whole branch, even children that are active themselves.
    // Ancestors of the root are not checked here.
    if (!root->activeSelf_) return;
    for (const auto& c : root->components_)
        AwakeComponent(c.get());
    for (Transform* ch : root->transform_.children_)
        AwakeSubtree(ch->gameObject_);
}

void Scene::RunStarts() {
    // Components created during this phase start in the next frame.
    // Everything before firstUnstarted_ has started; hidden pieces keep the mark low, so
    // the scan is short once a board is revealed.
    const size_t n = frameComponents_.size();
    bool allStarted = true;
    for (size_t i = firstUnstarted_; i < n; ++i) {
        Component* c = frameComponents_[i];
        if (c->started_) {
            if (allStarted) firstUnstarted_ = i + 1;
            continue;
        }
        if (!c->awoken_ || !c->isActiveAndEnabled()) {
            allStarted = false;
            continue;
        }
        c->started_ = true;
        c->Start();
        // The mark advances only while no gap has been met. If 0, 1 and 3 can start but 2 is
        // hidden, it stops at 2; the next frame scans from 2 and skips 3 as already started.
        if (allStarted) firstUnstarted_ = i + 1;
    }
}

void Scene::RunUpdates() {
    const size_t n = frameComponents_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = frameComponents_[i];
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        c->Update();
    }
}

void Scene::CollectSubtree(GameObject* root, std::vector<GameObject*>* out) {
    out->push_back(root);
    for (Transform* ch : root->transform_.children_)
        CollectSubtree(ch->gameObject_, out);
}

void Scene::EndComponents(const std::vector<GameObject*>& objects,
                          const std::function<bool(const Component*)>& leaving) {
    for (GameObject* o : objects) {
        for (const auto& c : o->components_) {
            // A component that was never awoken gets no OnDestroy, so the two calls stay paired.
            if (c->awoken_) c->OnDestroy();
        }
    }
    // Cancelling after the OnDestroy calls also catches routines that those calls started on
    // leaving components.
    engine_->scheduler().CancelOwnedIf(leaving);
}

// Gives negative infinity when an object is already marked, meaning due at once, and positive
// infinity when nothing is waiting.
double Scene::NextDestroyDue() const {
    double due = std::numeric_limits<double>::infinity();
    if (!anyDestroyPending_) return due;
    for (const auto& o : objects_) {
        if (o->destroyRequested_) return -std::numeric_limits<double>::infinity();
        if (o->destroyAt_ >= 0) due = std::min(due, o->destroyAt_);
    }
    return due;
}

void Scene::ProcessDestroys(double now) {
    if (!anyDestroyPending_) return;
    // Shards and labels wait out their lives for many frames: nothing is due before the
    // earliest of them, and walking every object each frame until then cost more than
    // anything else in a long headless run.
    if (!destroyNow_ && now < nextDestroyAt_ - Scheduler::kTimeTolerance) return;
    bool stillPending = false;
    double next = std::numeric_limits<double>::infinity();
    std::vector<GameObject*> due;
    for (const auto& o : objects_) {
        // Uses the same tolerance as the early return above, so a deadline that opens that gate is
        // also found due here.
        if (o->destroyAt_ >= 0 && now >= o->destroyAt_ - Scheduler::kTimeTolerance) {
            o->destroyRequested_ = true;
        }
        if (o->destroyRequested_) {
            due.push_back(o.get());
        } else if (o->destroyAt_ >= 0) {
            stillPending = true;
            next = std::min(next, o->destroyAt_);
        }
    }
    anyDestroyPending_ = stillPending;
    destroyNow_ = false;
    nextDestroyAt_ = next;
    if (due.empty()) return;

    // Children go with their parents: mark whole subtrees first.
    std::vector<GameObject*> all;
    for (GameObject* o : due)
        CollectSubtree(o, &all);
    // A child destroyed together with its parent is reached twice.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (GameObject* o : all)
        o->destroyRequested_ = true;
    if (std::any_of(all.begin(), all.end(), [](const GameObject* o) { return o->InInterface(); }))
        TouchInterface();
    EndComponents(all, [](const Component* c) { return c->gameObject()->destroyRequested(); });
    for (GameObject* o : all) {
        // Only the top of a destroyed branch needs unlinking from a surviving parent; links inside
        // the branch vanish with both of their ends.
        if (o->transform_.parent_ && !o->transform_.parent_->gameObject_->destroyRequested_) {
            auto& sib = o->transform_.parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &o->transform_), sib.end());
        }
    }
    // These lists must be filtered before the objects are freed, since each test reads the
    // component and its object.
    std::erase_if(components_, [](Component* c) { return c->gameObject_->destroyRequested_; });
    std::erase_if(lateUpdaters_, [](Component* c) { return c->gameObject_->destroyRequested_; });
    std::erase_if(frameComponents_, [](Component* c) { return c->gameObject_->destroyRequested_; });
    std::erase_if(placers_, [](Component* c) { return c->gameObject_->destroyRequested_; });
    std::erase_if(controls_, [](Component* c) { return c->gameObject_->destroyRequested_; });
    // Erasing shifts the indices, so the old mark could skip an unstarted component. RunStarts
    // moves it forward again past those already started.
    firstUnstarted_ = 0;
    std::erase_if(pendingAwake_, [](Component* c) { return c->gameObject_->destroyRequested_; });
    // Freeing the object drops its alive token: every handle to it now reads empty.
    std::erase_if(objects_, [](const auto& o) { return o->destroyRequested_; });
    TouchTree();
}

std::vector<std::unique_ptr<GameObject>> Scene::Unload() {
    std::vector<std::unique_ptr<GameObject>> survivors;
    // Survivors are roots marked keep-alive, with their whole subtrees.
    std::vector<GameObject*> keep;
    for (const auto& o : objects_) {
        // A keep-alive flag on a child has no effect by itself: the child survives only if its
        // root does.
        if (o->keepAlive_ && !o->transform_.parent_ && !o->destroyRequested_) {
            CollectSubtree(o.get(), &keep);
        }
    }
    auto kept = [&](const GameObject* o) {
        return std::find(keep.begin(), keep.end(), o) != keep.end();
    };
    std::vector<GameObject*> leaving;
    for (const auto& o : objects_) {
        if (!kept(o.get())) leaving.push_back(o.get());
    }
    EndComponents(leaving, [&](const Component* c) { return !kept(c->gameObject()); });
    for (auto& o : objects_) {
        if (kept(o.get())) survivors.push_back(std::move(o));
    }
    // Survivors have been moved out, leaving null entries, so this frees just the leaving objects.
    objects_.clear();
    // The lists are emptied entirely, survivors' components included, because Adopt registers
    // those again.
    components_.clear();
    lateUpdaters_.clear();
    frameComponents_.clear();
    placers_.clear();
    controls_.clear();
    pendingAwake_.clear();
    firstUnstarted_ = 0;
    return survivors;
}

// Takes a single object, not its children: every object of a surviving subtree needs its own call.
// Components are registered without being woken here, and keep their awoken and started flags.
void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    // A destruction it carries is seen here once something else is pending, as ever.
    if (object->destroyRequested_) destroyNow_ = true;
    if (object->destroyAt_ >= 0) nextDestroyAt_ = std::min(nextDestroyAt_, object->destroyAt_);
    object->activeCheckedAt_ = 0;  // remembered against the old scene's tree
    for (const auto& c : object->components_)
        RegisterComponent(c.get());
    firstUnstarted_ = 0;
    objects_.push_back(std::move(object));
    TouchInterface();
    TouchTree();
}

}  // namespace hb
