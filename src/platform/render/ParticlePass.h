#pragma once
// Particles of one view: camera-facing quads (soft dots, smoke, sparks,
// streaks stretched along their velocity), blended ones farthest first, then
// the additive ones, over the scene without writing depth.
#include "platform/render/DrawList.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Renderer.h"

#include <map>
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
  // One program per shape and fog mode (see kParticleFragment), built when
  // first needed; kMixed reads each particle's shape.
  static constexpr unsigned kMixed = 7;
  static constexpr std::size_t kMaxRuns = 8;
  Program& program(unsigned shape, unsigned fog);
  std::map<unsigned, Program> programs_;
  GLuint vao_ = 0, vbo_ = 0;
  std::size_t capacity_ = 0;
  // Scratch, kept to avoid reallocating every frame.
  std::vector<std::size_t> order_, runs_;
  std::vector<float> depth_;
  std::vector<Instance> data_;
};

}  // namespace at::gfx
