/*
 * Turns a time in seconds into a pose and a set of events. sample() wraps or clamps the time,
 * evaluates each curve and writes the result to a transform or an active flag, remembering nothing
 * between calls. Events are kept apart: the players pose first, then pass the old and new play
 * time to fireEventsBetween(), which cuts it into laps for fireEvents().
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace at {

void Keyframe::describe(Type<Keyframe>& t) {
  t.name("Keyframe").field("time", &Keyframe::time).field("value", &Keyframe::value);
}

void AnimationCurve::describe(Type<AnimationCurve>& t) {
  t.name("AnimationCurve")
      .field("path", &AnimationCurve::path)
      .field("property", &AnimationCurve::property)
      .field("interpolation", &AnimationCurve::interpolation)
      .field("keys", &AnimationCurve::keys);
}

void AnimationEvent::describe(Type<AnimationEvent>& t) {
  t.name("AnimationEvent").field("time", &AnimationEvent::time).field("event", &AnimationEvent::event);
}

void AnimationClip::describe(Type<AnimationClip>& t) {
  t.name("AnimationClip")
      .field("name", &AnimationClip::name)
      .field("length", &AnimationClip::length)
      .field("loop", &AnimationClip::loop)
      .field("curves", &AnimationClip::curves)
      .field("events", &AnimationClip::events);
}

Vec3 AnimationCurve::evaluate(float time) const {
  if (keys.empty()) return Vec3(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The two checks above leave time strictly inside the key range, so next is neither the first
  // key nor the end and next - 1 is valid. Keys of 0 at 0 s and -12 at 2 s give f = 0.25 at 0.5 s:
  // -3 when linear, -1.875 when smooth.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float span = b.time - a.time;
  float f = span > 0 ? (time - a.time) / span : 1;
  switch (interpolation) {
    case CurveInterpolation::Constant:
      return a.value;
    case CurveInterpolation::Smooth:
      f = f * f * (3 - 2 * f);
      break;
    case CurveInterpolation::Linear:
      break;
  }
  return a.value + (b.value - a.value) * f;
}

float AnimationClip::duration() const {
  // A set length wins even when keys or events lie beyond it.
  if (length > 0) return length;
  float d = 0;
  for (const auto& c : curves)
    if (!c.keys.empty()) d = std::max(d, c.keys.back().time);
  for (const auto& e : events) d = std::max(d, e.time);
  return d;
}

float wrapClipTime(float time, float duration, bool loop) {
  if (duration <= 0) return 0;
  if (!loop) return std::clamp(time, 0.0f, duration);
  // fmod keeps the sign of time, so a negative result is moved up one lap: with a duration of 2, 5
  // gives 1 and -0.5 gives 1.5.
  float t = std::fmod(time, duration);
  return t < 0 ? t + duration : t;
}

void AnimationClip::sample(GameObject& root, float time) const {
  float t = wrapClipTime(time, duration(), loop);
  for (const auto& c : curves) {
    Transform* tr = c.path.empty() || c.path == "." ? &root.transform() : root.transform().find(c.path);
    if (!tr) continue;
    Vec3 v = c.evaluate(t);
    switch (c.property) {
      case CurveProperty::LocalPosition:
        tr->setLocalPosition(v);
        break;
      case CurveProperty::LocalRotation:
        tr->setLocalEulerAngles(v);
        break;
      case CurveProperty::LocalScale:
        tr->setLocalScale(v);
        break;
      case CurveProperty::Active: {
        bool on = v.x > 0.5f;
        if (tr->gameObject().activeSelf() != on) tr->gameObject().setActive(on);
        break;
      }
    }
  }
}

void AnimationClip::fireEvents(float from, float to) const {
  // Frame steps add up with rounding; an event this close counts as reached.
  constexpr float slack = 1e-5f;
  // The slack is on both ends: an event just past `to` runs now and is shut out when the next call
  // starts from there.
  for (const auto& e : events)
    if (e.time > from + slack && e.time <= to + slack) e.event.invoke();
}

void AnimationClip::fireEventsBetween(float from, float to) const {
  if (events.empty() || to <= from) return;
  float d = duration();
  if (!loop || d <= 0) {
    // Once play is past the end both bounds are d and the range is empty, so a finished clip
    // doesn't repeat its events.
    fireEvents(from < 0 ? -1 : std::min(from, d), std::min(to, d));
    return;
  }
  // Laps: the rest of the first, whole laps between (at most one, a long
  // frame should not replay many), then the start of the last.
  double lapFrom = std::floor(from / d), lapTo = std::floor(to / d);
  float localFrom = from < 0 ? -1 : from - static_cast<float>(lapFrom) * d;
  float localTo = to - static_cast<float>(lapTo) * d;
  if (lapFrom == lapTo) {
    fireEvents(localFrom, localTo);
    return;
  }
  // With d = 2, going from 1.5 to 6.5 runs the events in (1.5, 2], then one whole lap, then those
  // from 0 to 0.5.
  fireEvents(localFrom, d);
  if (lapTo - lapFrom > 1) fireEvents(-1, d);
  fireEvents(-1, localTo);
}

}  // namespace at
