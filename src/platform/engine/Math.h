#pragma once
// Vector maths for the game. The world is Y-up; an object's forward axis is +Z
// and its right axis +X (so a camera looks along +Z). Euler angles are in
// degrees and compose as yaw (Y), then pitch (X), then roll (Z):
// rotation = Ry * Rx * Rz.
#ifndef GLM_FORCE_XYZW_ONLY  // set for the whole project by CMake; kept for tools
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace at {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

inline const Quat kIdentity{1, 0, 0, 0};

// Rotation from Euler angles in degrees (yaw about Y, pitch about X, roll about Z).
Quat quatFromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation that looks along `forward` with `up` as close to up as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Unsigned angle in degrees between two vectors.
float angleBetween(const Vec3& a, const Vec3& b);
// Signed angle in degrees from a to b about `axis`.
float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);
Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxDelta);
float moveTowards(float from, float to, float maxDelta);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float clamp01(float v);
float lerpAngle(float a, float b, float t);
// Wraps degrees into (-180, 180].
float wrapAngle(float degrees);
// Goes from 0 up to `length` and back as `t` grows (0 for a length of 0 or less).
float pingPong(float t, float length);

}  // namespace at
