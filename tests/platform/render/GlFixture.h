#pragma once
// A hidden window with a renderer, on a private Xvfb when there is no
// display. Tests using it are skipped on machines with neither.
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "support/GlSuite.h"

#include <glm/gtc/matrix_transform.hpp>

namespace at::gfx::testing {

class GlTest : public testsupport::GlSuite<320, 240> {
 protected:
  Renderer& renderer() { return *renderer_; }
};

// A flat ground `size` metres square, at the height 0.
inline MeshInstance groundPlane(float size) {
  MeshInstance ground;
  ground.mesh = primitiveMesh(Primitive::Plane);
  ground.world = glm::scale(glm::mat4(1.0f), {size, 1, size});
  return ground;
}

// The test scenes' grass field: 60 metres square, the texture every five metres.
inline MeshInstance grassField() {
  MeshInstance ground = groundPlane(60);
  ground.material.texture = TextureKind::Grass;
  ground.material.textureScale = {12, 12};
  return ground;
}

}  // namespace at::gfx::testing
