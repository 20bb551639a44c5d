#pragma once
// Animation clips: keyframed local transforms (and active flags) of an object
// and its descendants, plus events at times. Animators, legacy animations and
// timelines all play them.
//
//   { "name": "OpenTop", "length": 2, "loop": false,
//     "curves": [ { "path": "TopDeck", "property": "LocalRotation",
//                   "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 2, "value": [-12, 0, 0] } ] } ],
//     "events": [ { "time": 2, "event": [ ... ] } ] }
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(CurveProperty, LocalPosition, LocalRotation, LocalScale, Active)

AT_ENUM_CLASS(CurveInterpolation, Linear, Smooth, Constant)

struct Keyframe {
  float time = 0;
  Vec3 value{0};  // LocalRotation: Euler degrees; Active: x > 0.5 is shown
  static void describe(Type<Keyframe>& t);
};

struct AnimationCurve {
  std::string path;  // descendant of the animated object ("" = the object itself)
  CurveProperty property = CurveProperty::LocalPosition;
  CurveInterpolation interpolation = CurveInterpolation::Linear;
  std::vector<Keyframe> keys;  // in time order
  Vec3 evaluate(float time) const;
  static void describe(Type<AnimationCurve>& t);
};

struct AnimationEvent {
  float time = 0;
  SceneEvent event;
  static void describe(Type<AnimationEvent>& t);
};

struct AnimationClip {
  std::string name;
  float length = 0;  // 0: the time of the last key or event
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;

  float duration() const;
  // Poses `root`'s descendants for `time` seconds into the clip (wrapped
  // when looping, else clamped). Missing paths are skipped.
  void sample(GameObject& root, float time) const;
  // Runs the events whose clip time lies in (from, to]; pass from < 0 to
  // include events at 0.
  void fireEvents(float from, float to) const;
  // Runs the events passed while play time went from `from` to `to`
  // (unwrapped seconds), laps of a looping clip included.
  void fireEventsBetween(float from, float to) const;
  static void describe(Type<AnimationClip>& t);
};

// Local time within a clip of `duration` for `time` seconds of play.
float wrapClipTime(float time, float duration, bool loop);

}  // namespace at
