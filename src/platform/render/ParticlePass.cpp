#include "platform/render/ParticlePass.h"

#include "platform/render/Frustum.h"
#include "platform/render/Shaders.h"

#include <algorithm>

namespace at::gfx {

void ParticlePass::init(GLuint quad) {
  program_.build("particle", shaders::kParticleVertex, shaders::kParticleFragment);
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
  program_.destroy();
}

void ParticlePass::draw(const DrawList& list, const glm::mat4& viewProj, const Camera& cam,
                        RenderStats& stats) {
  if (list.particles.empty()) return;
  const glm::vec3 fwd = cam.rotation * glm::vec3(0, 0, 1);
  const glm::vec3 right = cam.rotation * glm::vec3(1, 0, 0);
  const glm::vec3 up = cam.rotation * glm::vec3(0, 1, 0);
  const Frustum planes = frustumPlanes(viewProj);

  order_.clear();
  depth_.assign(list.particles.size(), 0.0f);
  for (std::size_t i = 0; i < list.particles.size(); ++i) {
    const Particle& p = list.particles[i];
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

  program_.use();
  setSceneUniforms(program_, list.fog, cam.position, viewProj);
  program_.set("uCamRight", right);
  program_.set("uCamUp", up);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBindVertexArray(vao_);
  auto drawRange = [&](std::size_t first, std::size_t count) {
    if (!count) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    setInstanceAttribs(sizeof(Instance), first * sizeof(Instance), 1, {4, 4, 4, 4});
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    ++stats.drawCalls;
  };
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  drawRange(0, firstAdditive);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  drawRange(firstAdditive, data_.size() - firstAdditive);
  glDepthMask(GL_TRUE);
}

}  // namespace at::gfx
