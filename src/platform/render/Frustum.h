#pragma once
// The six planes of a view's frustum, for culling whole objects by their
// bounding spheres before anything is sent to the rasteriser.
#include "platform/render/Glm.h"

#include <array>

namespace at::gfx {

struct Plane {
  glm::vec3 n;
  float d;
};

using Frustum = std::array<Plane, 6>;

inline Frustum frustumPlanes(const glm::mat4& m) {
  // Rows of the clip matrix combined (Gribb and Hartmann).
  const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum out{};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(glm::vec3(raw[i]));
    out[static_cast<std::size_t>(i)] = {glm::vec3(raw[i]) / len, raw[i].w / len};
  }
  return out;
}

inline bool sphereVisible(const Frustum& planes, glm::vec3 c, float r) {
  for (const Plane& p : planes)
    if (glm::dot(p.n, c) + p.d < -r) return false;
  return true;
}

}  // namespace at::gfx
