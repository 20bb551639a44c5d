#pragma once
// What the physics accepts. Bullet computes in floats: a position, speed,
// size or mass far beyond anything in the game turns into infinity within a
// step and then into NaN everywhere it touches, so such values are refused
// (or held at these limits) where they come in, and a body that still goes
// wrong is put back where it last was.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/Types.h"

namespace at::phys::limits {

inline constexpr float kWorld = 1e7f;   // m from the origin: far past every map
inline constexpr float kSpeed = 1e4f;   // m/s
inline constexpr float kSpin = 1e3f;    // rad/s
inline constexpr float kMass = 1e9f;    // kg
inline constexpr float kExtent = 1e5f;  // m, a collider's size or a wheel's radius
inline constexpr float kTorque = 1e8f;  // N·m of an engine
inline constexpr float kForce = 1e12f;  // N, or N·s of an impulse

inline bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(glm::quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline bool withinWorld(glm::vec3 p) {
  return finite(p) && std::abs(p.x) <= kWorld && std::abs(p.y) <= kWorld && std::abs(p.z) <= kWorld;
}

inline bool usable(const Pose& pose) {
  return withinWorld(pose.position) && finite(pose.rotation) && glm::length(pose.rotation) > 1e-6f;
}

// `v` held to at most `max` in length (direction kept); zero when not finite.
inline glm::vec3 capped(glm::vec3 v, float max) {
  if (!finite(v)) return glm::vec3(0.0f);
  // Scaled by the largest component first, so that the length cannot overflow.
  const float largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
  if (largest > max) v *= max / largest;
  const float length = glm::length(v);
  return length > max ? v * (max / length) : v;
}

// `v` held within [lo, hi]; `fallback` when not finite.
inline float within(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace at::phys::limits
