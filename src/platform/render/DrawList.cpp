#include "platform/render/DrawList.h"

#include <glm/gtc/matrix_transform.hpp>

namespace at::gfx {

glm::mat4 Camera::view() const {
  // The engine's camera looks along +Z; OpenGL's eye looks along -Z. Mirroring
  // Z turns one into the other (and is why front faces wind clockwise on screen).
  const glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(camToWorld);
}

glm::mat4 Camera::projection(float aspect) const {
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect;
    return glm::ortho(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

void DrawList::clear() {
  views.clear();
  lights.clear();
  meshes.clear();
  shadows.clear();
  particles.clear();
  lines.clear();
  ui.clear();
}

}  // namespace at::gfx
