// Shorthands for laying out animation clips and state machines in the scenes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Animator.h"

namespace hb::scenes::anim {

inline AnimTrack Track(std::string path, AnimProperty p, std::vector<Keyframe> keys) {
    return AnimTrack{std::move(path), p, std::move(keys)};
}
// Visibility is a number track with a single key at time 0: 1 for shown, 0 for hidden.
inline AnimTrack Show(std::string path, bool shown) {
    return Track(std::move(path), AnimProperty::Shown, {{0, shown ? 1.0f : 0.0f}});
}
// The result is shared, so a later change to the clip reaches every controller that holds it.
inline AnimationClipPtr Clip(std::string name, float length, bool loop,
                             std::vector<AnimTrack> tracks,
                             std::vector<AnimationEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    c->tracks = std::move(tracks);
    c->events = std::move(events);
    return c;
}
// A state machine that only plays one clip.
inline AnimatorControllerPtr OneClip(AnimationClipPtr clip) {
    auto c = std::make_shared<AnimatorController>();
    // The name is copied first because `clip` is moved from in the next statement. It names both
    // the layer and its one state, and the empty list leaves the layer without transitions.
    const std::string name = clip->name;
    c->layers.push_back({name, {{name, std::move(clip)}}, {}, 0});
    return c;
}
// If and IfNot carry no number to compare with, so the value is just 0.
inline AnimatorCondition If(std::string p) {
    return {std::move(p), AnimatorCondition::Mode::If, 0};
}
inline AnimatorCondition IfNot(std::string p) {
    return {std::move(p), AnimatorCondition::Mode::IfNot, 0};
}
// Holds the parameter by name only, so a misspelt name is not noticed here.
inline AnimatorCondition Equals(std::string p, int v) {
    return {std::move(p), AnimatorCondition::Mode::Equals, v};
}
inline AnimatorCondition Greater(std::string p, int v) {
    return {std::move(p), AnimatorCondition::Mode::Greater, v};
}

}  // namespace hb::scenes::anim
