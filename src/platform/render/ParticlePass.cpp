/*
 * Draws a view's particles as instances of one shared quad, with a shader program picked by shape
 * and fog mode. Each draw call culls the list against the frustum, sorts the survivors by index,
 * packs them into data_ in that order and uploads them once; the draws then read consecutive
 * slices of that buffer. Blended particles form the first slice and additive ones the second,
 * since they need different blend functions. init must run before draw, and both need the GL
 * context current.
 */
#include "platform/render/ParticlePass.h"

#include "platform/render/Frustum.h"
#include "platform/render/Shaders.h"

#include <algorithm>
#include <string>

namespace at::gfx {

void ParticlePass::init(GLuint quad) {
  // Rain and the mixed batch without fog are built now, the rest when first drawn.
  program(static_cast<unsigned>(ParticleShape::Streak), 0);
  program(kMixed, 0);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
  capacity_ = 64;
  setInstanceAttribs(sizeof(Instance), 0, 1, {4, 4, 4, 4});
  glBindVertexArray(0);
}

void ParticlePass::destroy() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  vao_ = vbo_ = 0;
  for (auto& [key, p] : programs_) p.destroy();
  programs_.clear();
}

Program& ParticlePass::program(unsigned shape, unsigned fog) {
  // Fog stays in 0..3, so shape and fog never share a key: shape 7 with fog 2 gives 30. Map nodes
  // do not move on insertion, so references returned earlier stay valid while more programs are
  // added.
  const unsigned key = shape * 4 + fog;
  auto it = programs_.find(key);
  if (it != programs_.end()) return it->second;
  const std::string defines =
      "#define AT_SHAPE " + std::to_string(shape) + "\n#define AT_FOG " + std::to_string(fog) + "\n";
  Program p;
  p.build("particle", shaders::kParticleVertex, shaders::kParticleFragment, defines.c_str());
  return programs_.emplace(key, std::move(p)).first->second;
}

void ParticlePass::draw(const DrawList& list, const glm::mat4& viewProj, const Camera& cam,
                        RenderStats& stats) {
  if (list.particles.empty()) return;
  const glm::vec3 fwd = cam.rotation * glm::vec3(0, 0, 1);
  const glm::vec3 right = cam.rotation * glm::vec3(1, 0, 0);
  const glm::vec3 up = cam.rotation * glm::vec3(0, 1, 0);
  const Frustum planes = frustumPlanes(viewProj);

  order_.clear();
  // Indexed by position in list.particles, not by drawing order, so the sort can look depths up by
  // the indices it moves.
  depth_.assign(list.particles.size(), 0.0f);
  for (std::size_t i = 0; i < list.particles.size(); ++i) {
    const Particle& p = list.particles[i];
    // The culling sphere grows by the streak's length, velocity times stretch, so a streak centred
    // just off screen is kept.
    const float reach = p.size + glm::length(p.velocity) * p.stretch;
    if (!sphereVisible(planes, p.position, reach)) continue;
    depth_[i] = glm::dot(p.position - cam.position, fwd);
    order_.push_back(i);
  }
  // Blended particles farthest first, then the additive ones (order-free).
  std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    const bool aa = list.particles[a].additive, ab = list.particles[b].additive;
    if (aa != ab) return ab;
    return depth_[a] > depth_[b];
  });
  data_.clear();
  // The initial value means no additive particle was found, which leaves the second group empty.
  std::size_t firstAdditive = order_.size();
  for (std::size_t k = 0; k < order_.size(); ++k) {
    const Particle& p = list.particles[order_[k]];
    if (p.additive && firstAdditive == order_.size()) firstAdditive = k;
    data_.push_back({{p.position, p.size},
                     p.color,
                     {p.velocity, p.stretch},
                     {p.rotation, static_cast<float>(p.shape), 0, 0}});
  }
  stats.particles += static_cast<int>(data_.size());
  if (data_.empty()) return;
  upload(GL_ARRAY_BUFFER, vbo_, data_, capacity_);

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBindVertexArray(vao_);
  const auto fog = static_cast<unsigned>(list.fog.mode) & 3u;
  const Program* inUse = nullptr;
  auto drawRange = [&](unsigned shape, std::size_t first, std::size_t count) {
    Program& p = program(shape, fog);
    if (&p != inUse) {
      p.use();
      setSceneUniforms(p, list.fog, cam.position, viewProj);
      p.set("uCamRight", right);
      p.set("uCamUp", up);
      inUse = &p;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // An instanced draw starts at instance 0, so the attribute pointers are moved to the slice
    // instead: with 64-byte instances, first = 10 starts at byte 640. The pointers capture the
    // buffer bound at that moment, hence the bind before.
    setInstanceAttribs(sizeof(Instance), first * sizeof(Instance), 1, {4, 4, 4, 4});
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    ++stats.drawCalls;
  };
  // Each run of one shape (in drawing order) takes that shape's program; a
  // group whose shapes interleave more than that goes in one mixed draw.
  auto drawGroup = [&](std::size_t first, std::size_t count) {
    if (!count) return;
    auto shapeAt = [&](std::size_t k) { return std::min(static_cast<unsigned>(data_[k].misc.y), kMixed); };
    runs_.clear();
    for (std::size_t k = first; k < first + count; ++k)
      if (k == first || shapeAt(k) != shapeAt(k - 1)) runs_.push_back(k);
    if (runs_.size() > kMaxRuns) {
      drawRange(kMixed, first, count);
      return;
    }
    // The end marker closes the last run: five particles of shapes 1 1 2 2 2 give 0, 2, 5, so
    // draws of 2 and 3.
    runs_.push_back(first + count);
    for (std::size_t r = 0; r + 1 < runs_.size(); ++r)
      drawRange(shapeAt(runs_[r]), runs_[r], runs_[r + 1] - runs_[r]);
  };
  // The alpha factors, zero and one, keep the target's own alpha in both groups.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  drawGroup(0, firstAdditive);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  drawGroup(firstAdditive, data_.size() - firstAdditive);
  glDepthMask(GL_TRUE);
}

}  // namespace at::gfx
