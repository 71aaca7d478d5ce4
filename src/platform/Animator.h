// Animation state machines: named boolean and integer parameters, layers of states that
// play keyframed clips (position, rotation, scale, colour, shown) once or in a loop, and
// transitions on parameter conditions that blend from one state into the next. A clip can
// carry events: at a clip time they call a named operation of the components on the
// animator's own object.
//
// Animators advance in phase 7 of the frame (after routines), and their events fire there,
// in clip-time order, each once per pass through the clip.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace hb {

enum class AnimProperty {
    PositionX,
    PositionY,
    PositionZ,
    RotationZ,  // local Euler z, degrees
    Scale,      // uniform local scale (x and y; z stays)
    ColorR,
    ColorG,
    ColorB,
    ColorA,  // the MeshRenderer's own material, or an interface graphic's colour
    Shown,   // SetActive: a step track, 0 hidden, anything else shown
};

struct Keyframe {
    float time = 0;
    float value = 0;
};

// One animated property of one object. `path` names the object: "" is the animator's own
// object, a name is the first descendant of that name, and "/Name" any object of the scene
// with that name (for things outside the animator's subtree, such as interface controls).
struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::PositionX;
    std::vector<Keyframe> keys;  // in time order; linear between keys (Shown steps)
    float Sample(float t) const;
};

// A call at a clip time: `function` is offered to every component on the animator's object
// that takes animation events.
struct AnimationEvent {
    float time = 0;
    std::string function;
};

struct AnimationClip {
    std::string name;
    float length = 1;   // seconds
    bool loop = false;  // loops, or holds its last frame
    std::vector<AnimTrack> tracks;
    std::vector<AnimationEvent> events;  // any order; fired in time order
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

struct AnimatorCondition {
    enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };
    std::string parameter;
    Mode mode = Mode::If;
    int threshold = 0;  // integers only
};

struct AnimatorTransition {
    int from = -1;  // state index in the layer; -1: from any state (never into itself)
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    float duration = 0;                         // blend time, seconds
    bool hasExitTime = false;  // also wait until the source has played `exitTime` of its clip
    float exitTime = 1;        // fraction of the clip
};

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;  // may be null: a state that animates nothing
    float speed = 1;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // tested in order; any-state ones first
    int defaultState = 0;
};

struct AnimatorParameter {
    enum class Kind { Bool, Int };
    std::string name;
    Kind kind = Kind::Bool;
    int defaultValue = 0;
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
};
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

// A component that takes animation events. Returns whether it knew the function.
class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(const std::string& function) = 0;
};

class Animator : public Component {
  public:
    Animator() { wantsLateUpdate_ = true; }
    AnimatorControllerPtr controller;

    void Awake() override;
    void LateUpdate(float dt) override;

    // Parameters. Setting one the controller does not declare adds it.
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    const std::map<std::string, int>& parameters() const { return values_; }

    // The state a layer is in (the destination while a blend runs), and its clip time.
    std::string CurrentStateName(int layer = 0) const;
    float CurrentTime(int layer = 0) const;
    bool InTransition(int layer = 0) const;
    // Whether a further frame would change anything drawn: a blend, a looping clip, or a
    // clip that has not yet reached its end. A sleeping frame loop wakes for this.
    bool IsAnimating() const;
    static bool AnyAnimating(const Scene& scene);

    // Advances by `dt` seconds (what phase 7 does).
    void Advance(float dt);

  private:
    struct LayerState {
        int state = 0;
        float time = 0;
        bool entered = false;  // the state's time-0 events are still due
        // Blend from a snapshot of the values the tracks had when the transition began.
        bool blending = false;
        float blendTime = 0, blendDuration = 0;
        std::vector<float> from;  // per track of the destination clip
    };
    bool Holds(const AnimatorCondition& c) const;
    GameObject* Resolve(const std::string& path);
    float Read(GameObject* target, AnimProperty p) const;
    void Write(GameObject* target, AnimProperty p, float value);
    void Enter(LayerState& ls, const AnimatorLayer& layer, int state, float blend);
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);

    std::map<std::string, int> values_;
    std::vector<LayerState> layers_;
    std::map<std::string, Ref<GameObject>> targets_;
    bool initialised_ = false;
};

}  // namespace hb
