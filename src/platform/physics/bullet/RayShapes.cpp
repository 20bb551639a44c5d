/*
 * Finds where the segment from `from` to `from + delta` first enters a box, sphere or capsule
 * centred on the origin. A hit gives the fraction along `delta`, from 0 to 1, and the outward
 * normal; a miss leaves `hit` untouched. Starting inside counts as a miss.
 */
#include "platform/physics/bullet/RayShapes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace at::phys::rays {

bool box(const glm::vec3& from, const glm::vec3& delta, const glm::vec3& half, Hit& hit) {
  // Slabs: the latest entry over the three axes before the earliest exit.
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int a = 0; a < 3; ++a) {
    // Parallel to this slab: dividing by zero could give NaN, so it is enough to check that the
    // start lies between the faces.
    if (delta[a] == 0.0f) {
      if (from[a] < -half[a] || from[a] > half[a]) return false;
      continue;
    }
    float t0 = (-half[a] - from[a]) / delta[a];
    float t1 = (half[a] - from[a]) / delta[a];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      enterAxis = a;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  // From x = -3 with delta 4 and half 1, entry is at 0.5 and the normal is -x. A zero delta leaves
  // enterAxis at -1.
  if (enterAxis < 0 || enter < 0.0f || enter > 1.0f) return false;
  hit.fraction = enter;
  hit.normal = glm::vec3(0.0f);
  hit.normal[enterAxis] = delta[enterAxis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

bool sphere(const glm::vec3& from, const glm::vec3& delta, float radius, Hit& hit) {
  float a = glm::dot(delta, delta);
  if (a == 0.0f) return false;
  float b = glm::dot(from, delta);
  float c = glm::dot(from, from) - radius * radius;
  if (c < 0.0f) return false;  // starts inside
  float disc = b * b - a * c;
  if (disc < 0.0f) return false;
  // The smaller root is the entry: from z = -3, delta 4, radius 1 gives a = 16, b = -12, c = 8, so
  // t = (12 - 4) / 16 = 0.5.
  float t = (-b - std::sqrt(disc)) / a;
  if (t < 0.0f || t > 1.0f) return false;
  hit.fraction = t;
  hit.normal = glm::normalize(from + delta * t);
  return true;
}

bool capsule(const glm::vec3& from, const glm::vec3& delta, int axis, float halfHeight, float radius,
             Hit& hit) {
  // Inside test first: distance from the core segment.
  auto coreDistance = [&](const glm::vec3& p) {
    glm::vec3 q = p;
    q[axis] -= std::clamp(p[axis], -halfHeight, halfHeight);
    return glm::length(q);
  };
  // Needed for starts between the caps, which lie outside both end spheres and could otherwise hit
  // one from within.
  if (coreDistance(from) < radius) return false;
  bool found = false;
  Hit best;
  // The side: a cylinder about the axis, between the cap centres.
  glm::vec3 f = from, d = delta;
  f[axis] = 0.0f;
  d[axis] = 0.0f;
  float a = glm::dot(d, d);
  if (a > 0.0f) {
    float b = glm::dot(f, d);
    float c = glm::dot(f, f) - radius * radius;
    float disc = b * b - a * c;
    if (disc >= 0.0f) {
      float t = (-b - std::sqrt(disc)) / a;
      float along = from[axis] + delta[axis] * t;
      if (t >= 0.0f && t <= 1.0f && along >= -halfHeight && along <= halfHeight) {
        best.fraction = t;
        best.normal = glm::normalize(f + d * t);
        found = true;
      }
    }
  }
  // The caps: spheres at both ends.
  for (float end : {-halfHeight, halfHeight}) {
    glm::vec3 centre(0.0f);
    centre[axis] = end;
    Hit h;
    // Whole spheres serve as caps, since from outside their inner halves are reached only after
    // the side; the smallest fraction therefore wins.
    if (sphere(from - centre, delta, radius, h) && (!found || h.fraction < best.fraction)) {
      best = h;
      found = true;
    }
  }
  if (found) hit = best;
  return found;
}

}  // namespace at::phys::rays
