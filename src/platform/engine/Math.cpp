/*
 * Converts between Euler angles and quaternions, builds and measures rotations, and steps or wraps
 * values. Callers work in degrees; kDeg converts to and from radians around the trigonometric
 * calls. Cosines and sines are limited to their valid range first, since rounding just past 1
 * would turn acos or asin into NaN.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <cmath>

namespace at {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// fmod keeps the sign, so -30 becomes 330 by the added turn. A tiny negative can round up to 360
// itself, which the last test turns into 0.
float normaliseDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0;  // keep 359.99995 from printing as 360
  return d;
}
}  // namespace

Quat quatFromEuler(const Vec3& e) {
  Quat qy = glm::angleAxis(e.y * kDeg, Vec3(0, 1, 0));
  Quat qx = glm::angleAxis(e.x * kDeg, Vec3(1, 0, 0));
  Quat qz = glm::angleAxis(e.z * kDeg, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 eulerFromQuat(const Quat& qIn) {
  // Decompose R = Ry * Rx * Rz. With that order, m[2][1] (row 1, col 2 in
  // glm's column-major layout: m[col][row]) is -sin(pitch).
  Quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Both terms of each atan2 carry a factor cos(pitch), which cancels here but vanishes near 90
  // degrees. The limit is a pitch of about 89.2.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    // Only the combined turn is left: pitch 90, yaw 50, roll 20 comes back as yaw 30, roll 0.
    z = 0;
  }
  return {normaliseDegrees(x / kDeg), normaliseDegrees(y / kDeg), normaliseDegrees(z / kDeg)};
}

Quat angleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg, glm::normalize(axis));
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  if (glm::length(forwardIn) < 1e-6f) return kIdentity;
  Vec3 f = glm::normalize(forwardIn);
  Vec3 up = upIn;
  // An up parallel to f would give a zero cross product and no right axis, so another axis stands
  // in.
  if (std::fabs(glm::dot(f, glm::normalize(up))) > 0.9999f)
    up = std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  Vec3 r = glm::normalize(glm::cross(up, f));
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) / kDeg;
}

float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
  float angle = angleBetween(a, b);
  // The axis decides only the sign: from +Z to +X about +Y is 90, the reverse -90.
  float s = glm::dot(axis, glm::cross(a, b));
  return s < 0 ? -angle : angle;
}

float angleBetween(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence fabs; the dot product is the cosine of half the angle.
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) / kDeg;
}

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxDelta) {
  Vec3 d = to - from;
  float len = glm::length(d);
  if (len <= maxDelta || len < 1e-9f) return to;
  return from + d / len * maxDelta;
}

float moveTowards(float from, float to, float maxDelta) {
  if (std::fabs(to - from) <= maxDelta) return to;
  return from + (to > from ? maxDelta : -maxDelta);
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = angleBetween(from, to);
  if (angle < 1e-6f) return to;
  // With 90 degrees to go and 30 allowed, t is 1/3; the cap at 1 prevents overshoot.
  float t = std::min(1.0f, maxDegrees / angle);
  return glm::slerp(from, to, t);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float pingPong(float t, float length) {
  if (!(length > 0)) return 0;
  float r = std::fmod(std::abs(t), 2 * length);
  // For length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back down.
  return length - std::abs(r - length);
}

float wrapAngle(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float lerpAngle(float a, float b, float t) {
  // Takes the short way round: 350 to 10 has a delta of 20, so halfway is 360, left unwrapped.
  float delta = wrapAngle(b - a);
  return a + delta * clamp01(t);
}

}  // namespace at
