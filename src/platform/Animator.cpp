/*
 * Plays keyframed clips through per-layer state machines and writes the results straight onto
 * scene objects. Advance drives it: for each layer it tests transitions, lets Enter switch state
 * and snapshot the starting values, fires the clip events the time step crossed, then samples each
 * track and passes it through Resolve and Write. Layers run in controller order, so where two
 * animate the same property the later one wins. Events run game code in the middle of this and may
 * destroy the animator, which is why a Ref to itself is checked before its members are used again.
 */
#include "platform/Animator.h"

#include <algorithm>

#include "platform/Components.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace hb {

float AnimTrack::Sample(float t) const {
    if (keys.empty()) return 0;
    if (property == AnimProperty::Shown) {
        // A step: the last key at or before t (the first key before it starts).
        float v = keys.front().value;
        for (const Keyframe& k : keys) {
            if (k.time <= t) v = k.value;
        }
        return v;
    }
    // Before the first key and after the last the end values hold; there is no extrapolation.
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        // The first segment ending at or after t is used, so keys must be in time order. With keys
        // (1, 10) and (3, 20), t = 1.5 gives u = 0.25 and the value 12.5. Where two keys share a
        // time, that instant still has the earlier key's value.
        if (t <= b.time) {
            const float span = b.time - a.time;
            const float u = span > 0 ? (t - a.time) / span : 1;
            return a.value + (b.value - a.value) * u;
        }
    }
    return keys.back().value;
}

void Animator::Awake() {
    // Without a controller the flag stays false, so Advance can run this again once one has been
    // assigned.
    if (initialised_ || !controller) return;
    initialised_ = true;
    for (const AnimatorParameter& p : controller->parameters) {
        // A parameter set before Awake keeps its value; the default fills in just the missing
        // ones.
        if (!values_.count(p.name)) values_[p.name] = p.defaultValue;
    }
    layers_.resize(controller->layers.size());
    for (size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& layer = controller->layers[i];
        // Entered with no blend: the first Advance shows the default state's clip at full weight
        // and fires its time-0 events.
        if (!layer.states.empty()) Enter(layers_[i], layer, layer.defaultState, 0);
    }
}

void Animator::SetBool(const std::string& name, bool value) {
    values_[name] = value ? 1 : 0;
}
void Animator::SetInteger(const std::string& name, int value) {
    values_[name] = value;
}
bool Animator::GetBool(const std::string& name) const {
    const auto it = values_.find(name);
    return it != values_.end() && it->second != 0;
}
// Booleans share this map as 0 or 1, and a name that was never set reads as 0.
int Animator::GetInteger(const std::string& name) const {
    const auto it = values_.find(name);
    return it != values_.end() ? it->second : 0;
}

std::string Animator::CurrentStateName(int layer) const {
    // Before Awake has run layers_ is empty, so this gives an empty name even when a controller is
    // assigned.
    if (!controller || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return "";
    const AnimatorLayer& l = controller->layers[static_cast<size_t>(layer)];
    const int s = layers_[static_cast<size_t>(layer)].state;
    return s >= 0 && static_cast<size_t>(s) < l.states.size()
               ? l.states[static_cast<size_t>(s)].name
               : "";
}
float Animator::CurrentTime(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < layers_.size()
               ? layers_[static_cast<size_t>(layer)].time
               : 0;
}
bool Animator::InTransition(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < layers_.size() &&
           layers_[static_cast<size_t>(layer)].blending;
}

bool Animator::IsAnimating() const {
    if (!controller || !isActiveAndEnabled()) return false;
    for (size_t i = 0; i < layers_.size(); ++i) {
        const LayerState& ls = layers_[i];
        // A state just entered counts even with a zero-length clip, because its first values and
        // time-0 events are still to come.
        if (ls.blending || ls.entered) return true;
        const AnimatorLayer& layer = controller->layers[i];
        if (ls.state < 0 || static_cast<size_t>(ls.state) >= layer.states.size()) continue;
        const AnimationClipPtr& clip = layer.states[static_cast<size_t>(ls.state)].clip;
        // Advance clamps a one-shot clip's time to exactly its length, so this comparison turns
        // false once the end is reached.
        if (clip && (clip->loop || ls.time < clip->length)) return true;
    }
    return false;
}

bool Animator::AnyAnimating(const Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (auto* a = o->GetComponent<Animator>(); a && a->IsAnimating()) return true;
    }
    return false;
}

// An unknown parameter counts as 0, so IfNot holds for it, and so does Less with a threshold of 1.
bool Animator::Holds(const AnimatorCondition& c) const {
    const int v = GetInteger(c.parameter);
    switch (c.mode) {
        case AnimatorCondition::Mode::If:
            return v != 0;
        case AnimatorCondition::Mode::IfNot:
            return v == 0;
        case AnimatorCondition::Mode::Equals:
            return v == c.threshold;
        case AnimatorCondition::Mode::NotEqual:
            return v != c.threshold;
        case AnimatorCondition::Mode::Greater:
            return v > c.threshold;
        case AnimatorCondition::Mode::Less:
            return v < c.threshold;
    }
    return false;
}

GameObject* Animator::Resolve(const std::string& path) {
    if (path.empty()) return gameObject();
    auto it = targets_.find(path);
    // An emptied handle, whether its object is gone or an earlier search found nothing, is looked
    // up again, so a target created later is still picked up.
    if (it != targets_.end() && it->second) return it->second.get();
    GameObject* found = nullptr;
    if (path[0] == '/') {
        // Inactive objects are included so that a Shown track can switch on something that is
        // hidden. The leading slash is dropped: "/Panel" searches for "Panel".
        found = gameObject()->scene()->FindIncludingInactive(path.substr(1));
    } else if (Transform* t = transform().Find(path)) {
        found = t->gameObject();
    }
    targets_[path] = found;
    return found;
}

namespace {
// Returns a pointer to the live colour, so a caller that writes through it must also mark the
// scene as changed. For a mesh, material() makes the renderer's private copy, even when the caller
// just reads.
Color* ColourOf(GameObject* o) {
    if (auto* r = o->GetComponent<MeshRenderer>()) return &r->material().color;
    if (auto* i = o->GetComponent<Image>()) return &i->color;
    if (auto* t = o->GetComponent<Text>()) return &t->color;
    return nullptr;
}
}  // namespace

float Animator::Read(GameObject* o, AnimProperty p) const {
    Transform& t = o->transform();
    auto* rt = o->GetComponent<RectTransform>();
    switch (p) {
        case AnimProperty::PositionX:
            return rt ? rt->anchoredPosition.x : t.localPosition().x;
        case AnimProperty::PositionY:
            return rt ? rt->anchoredPosition.y : t.localPosition().y;
        case AnimProperty::PositionZ:
            return t.localPosition().z;
        case AnimProperty::RotationZ:
            return t.localEulerAngles().z;
        case AnimProperty::Scale:
            return t.localScale().x;
        case AnimProperty::Shown:
            // The object's own flag, not its visibility in the hierarchy, so a hidden parent does
            // not make it read as hidden.
            return o->activeSelf() ? 1.0f : 0.0f;
        default:
            break;
    }
    const Color* c = ColourOf(o);
    if (!c) return 0;
    switch (p) {
        case AnimProperty::ColorR:
            return c->r;
        case AnimProperty::ColorG:
            return c->g;
        case AnimProperty::ColorB:
            return c->b;
        default:
            return c->a;
    }
}

void Animator::Write(GameObject* o, AnimProperty p, float v) {
    Transform& t = o->transform();
    auto* rt = o->GetComponent<RectTransform>();
    // Each position track changes one axis of the current position, so X, Y and Z tracks on one
    // object combine.
    Vector3 pos = t.localPosition();
    switch (p) {
        case AnimProperty::PositionX:
        case AnimProperty::PositionY: {
            if (rt) {
                Vector2& a = rt->anchoredPosition;
                float& f = p == AnimProperty::PositionX ? a.x : a.y;
                // The field is written directly, so the redraw is requested here. The comparison
                // matters because a finished clip still writes its last value each frame and would
                // otherwise keep the scene redrawing.
                if (f != v) {
                    f = v;
                    o->scene()->Touch();
                }
                return;
            }
            (p == AnimProperty::PositionX ? pos.x : pos.y) = v;
            t.SetLocalPosition(pos);
            return;
        }
        case AnimProperty::PositionZ:
            pos.z = v;
            t.SetLocalPosition(pos);
            return;
        case AnimProperty::RotationZ: {
            Vector3 e = t.localEulerAngles();
            e.z = v;
            t.SetLocalEulerAngles(e);
            return;
        }
        case AnimProperty::Scale: {
            const Vector3 s = t.localScale();
            t.SetLocalScale({v, v, s.z});
            return;
        }
        case AnimProperty::Shown:
            if ((v != 0) != o->activeSelf()) o->SetActive(v != 0);
            return;
        default:
            break;
    }
    Color* c = ColourOf(o);
    if (!c) return;
    float& f = p == AnimProperty::ColorR   ? c->r
               : p == AnimProperty::ColorG ? c->g
               : p == AnimProperty::ColorB ? c->b
                                           : c->a;
    if (f != v) {
        f = v;
        o->scene()->Touch();
    }
}

// Switches a layer to `state` at clip time 0. `state` must be a valid index into the layer's
// states, as it is not checked here. A state without a clip has nothing to blend, so it starts
// unblended whatever `blend` says.
void Animator::Enter(LayerState& ls, const AnimatorLayer& layer, int state, float blend) {
    const AnimationClipPtr& clip = layer.states[static_cast<size_t>(state)].clip;
    ls.from.clear();
    ls.blending = blend > 0 && clip;
    if (ls.blending) {
        // Blend from wherever the animated properties stand now.
        for (const AnimTrack& track : clip->tracks) {
            GameObject* target = Resolve(track.path);
            // A missing target still gets an entry, because `from` is matched to the clip's tracks
            // by index.
            ls.from.push_back(target ? Read(target, track.property) : 0);
        }
    }
    ls.state = state;
    ls.time = 0;
    ls.entered = true;
    ls.blendTime = 0;
    ls.blendDuration = blend;
}

// Fires the events in (from, to], or [from, to] when `includeFrom` is set. The open start keeps an
// event that lies exactly on a frame boundary from firing in both frames.
void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    if (clip.events.empty()) return;
    std::vector<const AnimationEvent*> due;
    for (const AnimationEvent& ev : clip.events) {
        if ((includeFrom ? ev.time >= from : ev.time > from) && ev.time <= to) due.push_back(&ev);
    }
    // Stable, so events with the same time fire in the order the clip lists them.
    std::stable_sort(due.begin(), due.end(), [](const AnimationEvent* a, const AnimationEvent* b) {
        return a->time < b->time;
    });
    // The object's components, as they stand when the event fires: an event may destroy
    // or add things, so the list is taken once per event.
    const Ref<Animator> self(this);
    for (const AnimationEvent* ev : due) {
        // An earlier event may have destroyed this animator, after which gameObject() must not be
        // touched.
        if (!self) return;
        std::vector<AnimationEventReceiver*> receivers;
        for (const auto& c : gameObject()->components()) {
            if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.push_back(r);
        }
        for (AnimationEventReceiver* r : receivers)
            r->OnAnimationEvent(ev->function);
    }
}

void Animator::Advance(float dt) {
    if (!controller) return;
    if (!initialised_) Awake();
    const Ref<Animator> self(this);
    for (size_t li = 0; li < layers_.size() && self; ++li) {
        const AnimatorLayer& layer = controller->layers[li];
        LayerState& ls = layers_[li];
        if (layer.states.empty()) continue;

        // Transitions are taken before time moves, so a parameter set in this frame's
        // updates shows in this frame's animation.
        if (!ls.blending) {
            // No transition is tested during a blend, so a blend always runs to its end before the
            // layer can change state again.
            const AnimatorState& cur = layer.states[static_cast<size_t>(ls.state)];
            const float length = cur.clip ? cur.clip->length : 0;
            for (const AnimatorTransition& tr : layer.transitions) {
                if (tr.from >= 0 && tr.from != ls.state) continue;
                // Without this, an any-state transition whose condition stays true would restart
                // its own state every frame.
                if (tr.from < 0 && tr.to == ls.state) continue;
                // Exit time is a fraction of the clip: 0.75 of a 2 s clip waits until clip time
                // 1.5. A missing or zero-length clip does not wait.
                if (tr.hasExitTime && length > 0 && ls.time < tr.exitTime * length) continue;
                if (!std::all_of(tr.conditions.begin(), tr.conditions.end(),
                                 [&](const AnimatorCondition& c) { return Holds(c); })) {
                    continue;
                }
                Enter(ls, layer, tr.to, tr.duration);
                // The first match wins, so a layer changes state at most once per Advance and the
                // list order sets the priority.
                break;
            }
        }

        const AnimatorState& st = layer.states[static_cast<size_t>(ls.state)];
        const AnimationClip* clip = st.clip.get();
        if (!clip) {
            // Clearing the flag lets IsAnimating report rest; a state without a clip has no time
            // or tracks to move on.
            ls.entered = false;
            ls.blending = false;
            continue;
        }
        const bool first = ls.entered;
        ls.entered = false;
        const float before = ls.time;
        float after = before + dt * st.speed;
        // The floor is for zero-length looping clips: subtracting 0 in the loop below would never
        // bring `after` down.
        const float length = std::max(clip->length, 1e-6f);
        if (clip->loop) {
            // Every pass fires the events it crosses, once; a new pass starts at time 0.
            float from = before;
            bool includeFrom = first;
            // With length 1, before 0.9 and a step of 0.2, this fires (0.9, 1], then the call
            // after the loop fires [0, 0.1]. Landing exactly on the end does not wrap until the
            // next step, whose open start keeps the end events from repeating.
            while (after > length && self) {
                FireEvents(*clip, from, length, includeFrom);
                after -= length;
                from = 0;
                includeFrom = true;
            }
            if (!self) return;
            FireEvents(*clip, from, after, includeFrom);
        } else {
            after = std::min(after, clip->length);
            // Once the clip rests at its end `after` equals `before` and nothing fires; the
            // `first` case still delivers time-0 events when dt is 0.
            if (first || after > before) FireEvents(*clip, before, after, first);
        }
        if (!self) return;
        ls.time = after;

        float w = 1;
        if (ls.blending) {
            ls.blendTime += dt;
            // The weight grows with real dt, not clip speed. With a duration of 0.25 and a dt of
            // 0.05 the first frame has w = 0.2, so a value going from 10 to 20 shows 12.
            w = ls.blendDuration > 0 ? std::min(1.0f, ls.blendTime / ls.blendDuration) : 1;
            if (w >= 1) ls.blending = false;
        }
        for (size_t ti = 0; ti < clip->tracks.size(); ++ti) {
            const AnimTrack& track = clip->tracks[ti];
            GameObject* target = Resolve(track.path);
            if (!target) continue;
            float v = track.Sample(after);
            // Shown is a step and takes the new state's value at once; a half-blended value would
            // count as shown.
            if (w < 1 && ti < ls.from.size() && track.property != AnimProperty::Shown) {
                v = ls.from[ti] + (v - ls.from[ti]) * w;
            }
            // Written every frame, even at rest, so game code that changes an animated property is
            // overruled at the next Advance.
            Write(target, track.property, v);
        }
    }
}

void Animator::LateUpdate(float dt) {
    Advance(dt);
}

}  // namespace hb
