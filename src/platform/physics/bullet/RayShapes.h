#pragma once
// Exact ray tests against the primitive shapes, in the shape's own frame.
// Bullet's general convex ray cast loses precision on large shapes (a wide
// ground box is off by centimetres), which wheels standing on it would feel.
// Backend use only.
#include <glm/vec3.hpp>

namespace at::phys::rays {

struct Hit {
  float fraction = 1.0f;  // along the segment from `from` to `from + delta`
  glm::vec3 normal{0.0f};
};

// Each returns false when the segment misses or starts inside the shape.
bool box(const glm::vec3& from, const glm::vec3& delta, const glm::vec3& half, Hit& hit);
bool sphere(const glm::vec3& from, const glm::vec3& delta, float radius, Hit& hit);
// Capsule along `axis` (0 x, 1 y, 2 z); halfHeight between the cap centres.
bool capsule(const glm::vec3& from, const glm::vec3& delta, int axis, float halfHeight, float radius,
             Hit& hit);

}  // namespace at::phys::rays
