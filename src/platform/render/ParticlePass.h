#pragma once
// Particles of one view: camera-facing quads (soft dots, smoke, sparks,
// streaks stretched along their velocity), blended ones farthest first, then
// the additive ones, over the scene without writing depth.
#include "platform/render/DrawList.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Renderer.h"

#include <vector>

namespace at::gfx {

class ParticlePass {
 public:
  // Needs a current context; `quad` is the unit quad (a triangle strip of
  // four corners at -1..1) the particles are drawn from.
  void init(GLuint quad);
  void destroy();
  void draw(const DrawList& list, const glm::mat4& viewProj, const Camera& cam, RenderStats& stats);

 private:
  struct Instance {
    glm::vec4 pos, color, vel, misc;
  };
  Program program_;
  GLuint vao_ = 0, vbo_ = 0;
  std::size_t capacity_ = 0;
  // Scratch, kept to avoid reallocating every frame.
  std::vector<std::size_t> order_;
  std::vector<float> depth_;
  std::vector<Instance> data_;
};

}  // namespace at::gfx
