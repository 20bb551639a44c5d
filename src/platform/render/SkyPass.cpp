#include "platform/render/SkyPass.h"

#include "platform/render/Frustum.h"
#include "platform/render/Shaders.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace at::gfx {

namespace {

// Differences in the gradient's blend the dome may leave: a few thousandths
// of the span between two sky colours, well under one level of 255.
constexpr float kDomeTolerance = 0.0015f;
constexpr int kDomeSegments = 32;
// The glow falls below half a level of 255 about 23 degrees from the sun.
constexpr float kGlowReach = 0.4363f;     // 25 degrees
constexpr float kGlowRingStep = 0.0218f;  // 1.25 degrees
constexpr int kSunSegments = 32;
// A disc wider than this is no longer a small cap: draw it screen-wide.
constexpr float kLargestCapDisc = 0.35f;

void depthRange(float nearValue, float farValue) {
#if defined(AT_GLES)
  glDepthRangef(nearValue, farValue);
#else
  glDepthRange(nearValue, farValue);  // the float form is OpenGL 4.1
#endif
}

glm::mat3 basisTowards(glm::vec3 z) {
  const glm::vec3 helper = std::abs(z.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 x = glm::normalize(glm::cross(helper, z));
  return {x, glm::cross(z, x), z};
}

}  // namespace

void SkyPass::init() {
  screenWide_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  dome_.build("sky dome", shaders::kSkyDomeVertex, shaders::kSkyDomeFragment);
  domeStars_.build("sky dome with stars", shaders::kSkyDomeVertex, shaders::kSkyDomeFragment,
                   "#define STARS\n");
  sunGlow_.build("sun glow", shaders::kSunVertex, shaders::kSunFragment);
  sunDisc_.build("sun disc", shaders::kSunVertex, shaders::kSunFragment, "#define DISC\n");
  glGenVertexArrays(1, &emptyVao_);
  upload(domeMesh_, buildSkyDome(kDomeSegments, kDomeTolerance));
}

void SkyPass::destroy() {
  for (Mesh* m : {&domeMesh_, &sunCap_}) {
    if (m->vao) glDeleteVertexArrays(1, &m->vao);
    if (m->vbo) glDeleteBuffers(1, &m->vbo);
    if (m->ebo) glDeleteBuffers(1, &m->ebo);
    *m = {};
  }
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  emptyVao_ = 0;
  for (Program* p : {&screenWide_, &dome_, &domeStars_, &sunGlow_, &sunDisc_}) p->destroy();
}

void SkyPass::upload(Mesh& m, const SkyMesh& data) {
  if (!m.vao) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
  }
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.directions.size() * sizeof(glm::vec3)),
               data.directions.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(data.indices.size());
  m.split = static_cast<GLsizei>(data.upperFirst);
}

void SkyPass::draw(const DrawList& list, const Camera& cam, const glm::mat4& viewProj, RenderStats& stats) {
  const Sky& s = list.sky;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // only where nothing was drawn: the depth there is still 1
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // The dome sits between the near and far planes, so that it is clipped
  // like any mesh, and its depth is forced to the far end.
  const float nearClip = cam.nearClip, farClip = cam.farClip;
  const bool planesUsable =
      std::isfinite(nearClip) && std::isfinite(farClip) && nearClip > 0.0f && farClip > nearClip * 1.01f;
  if (cam.orthographic || !planesUsable || s.sunSize > kLargestCapDisc) {
    drawScreenWide(list, viewProj, stats);
    glDepthMask(GL_TRUE);
    return;
  }
  const float radius = std::sqrt(nearClip * farClip);
  const glm::mat4 skyViewProj =
      viewProj * glm::scale(glm::translate(glm::mat4(1.0f), cam.position), glm::vec3(radius));
  depthRange(1.0f, 1.0f);

  const float stars = std::clamp(s.stars, 0.0f, 1.0f);
  for (Program* p : {&dome_, &domeStars_}) {
    if (p == &domeStars_ && stars <= 0.0f) continue;
    p->use();
    p->set("uSkyViewProj", skyViewProj);
    p->set("uTop", glm::vec3(s.top));
    p->set("uHorizon", glm::vec3(s.horizon));
    p->set("uBottom", glm::vec3(s.bottom));
  }
  glBindVertexArray(domeMesh_.vao);
  const auto drawIndices = [&](GLsizei first, GLsizei count) {
    if (count <= 0) return;
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint16_t)));
    ++stats.drawCalls;
  };
  if (stars > 0.0f) {
    // Stars only above the horizon: the lower half needs no direction per pixel.
    dome_.use();
    drawIndices(0, domeMesh_.split);
    domeStars_.use();
    domeStars_.set("uStars", stars);
    domeStars_.set("uTime", list.time);
    drawIndices(domeMesh_.split, domeMesh_.count - domeMesh_.split);
  } else {
    dome_.use();
    drawIndices(0, domeMesh_.count);
  }
  if (s.sunSize > 0.0f) drawSun(s, cam, radius, viewProj, skyViewProj, stats);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  depthRange(0.0f, 1.0f);
  glDepthMask(GL_TRUE);
}

void SkyPass::drawSun(const Sky& s, const Camera& cam, float radius, const glm::mat4& viewProj,
                      const glm::mat4& skyViewProj, RenderStats& stats) {
  const glm::vec3 sunDir =
      glm::length(s.sunDirection) > 1e-6f ? glm::normalize(s.sunDirection) : glm::vec3(0, 1, 0);
  const float glowAngle = std::max(kGlowReach, s.sunSize * 1.5f);
  // The cap lies on the dome: a sphere through its rim and its middle holds it.
  if (!sphereVisible(frustumPlanes(viewProj), cam.position + sunDir * (radius * std::cos(glowAngle)),
                     radius * std::sin(glowAngle)))
    return;
  if (sunCapSize_ != s.sunSize) {
    upload(sunCap_, buildSunCap(kSunSegments, s.sunSize, glowAngle, kGlowRingStep));
    sunCapSize_ = s.sunSize;
  }
  const glm::mat4 sunViewProj = skyViewProj * glm::mat4(basisTowards(sunDir));
  for (Program* p : {&sunGlow_, &sunDisc_}) {
    p->use();
    p->set("uSunViewProj", sunViewProj);
    p->set("uSunColor", glm::vec3(s.sunColor));
  }
  sunDisc_.set("uDiscCos", glm::vec2(std::cos(s.sunSize), std::cos(s.sunSize * 0.85f)));
  // Added to the sky already drawn, as the light of the sun is.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
  glBindVertexArray(sunCap_.vao);
  sunDisc_.use();
  glDrawElements(GL_TRIANGLES, sunCap_.split, GL_UNSIGNED_SHORT, nullptr);
  sunGlow_.use();
  glDrawElements(
      GL_TRIANGLES, sunCap_.count - sunCap_.split, GL_UNSIGNED_SHORT,
      reinterpret_cast<const void*>(static_cast<std::uintptr_t>(sunCap_.split) * sizeof(std::uint16_t)));
  stats.drawCalls += 2;
}

void SkyPass::drawScreenWide(const DrawList& list, const glm::mat4& viewProj, RenderStats& stats) {
  const Sky& s = list.sky;
  screenWide_.use();
  screenWide_.set("uInvViewProj", glm::inverse(viewProj));
  screenWide_.set("uTop", glm::vec3(s.top));
  screenWide_.set("uHorizon", glm::vec3(s.horizon));
  screenWide_.set("uBottom", glm::vec3(s.bottom));
  const glm::vec3 sunDir =
      glm::length(s.sunDirection) > 1e-6f ? glm::normalize(s.sunDirection) : glm::vec3(0, 1, 0);
  screenWide_.set("uSunDir", sunDir);
  screenWide_.set("uSunColor", glm::vec3(s.sunColor));
  screenWide_.set("uSunSize", s.sunSize);
  screenWide_.set("uStars", std::clamp(s.stars, 0.0f, 1.0f));
  screenWide_.set("uTime", list.time);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

}  // namespace at::gfx
