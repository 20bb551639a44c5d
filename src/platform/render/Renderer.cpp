#include "platform/render/Renderer.h"

#include "platform/render/Frustum.h"
#include "platform/render/GL.h"
#include "platform/render/GlProgram.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/Shaders.h"
#include "platform/render/SkyPass.h"
#include "platform/render/Textures.h"
#include "platform/render/UiPass.h"
#include "platform/render/WindowFramebuffer.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <time.h>

namespace at::gfx {

namespace {

constexpr int kMaxLights = 8;

// ---- GPU-side records -------------------------------------------------------

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  glm::vec3 centre{0.0f};
  float radius = 0.0f;
};

struct MeshInstanceGpu {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 uvTransform;
  glm::vec4 params;
  glm::vec4 emission;
  glm::vec4 rim;
};

struct ShadowGpu {
  glm::vec4 pos, shape;
};

struct LineVertex {
  glm::vec3 pos;
  glm::vec4 color;
};

struct RenderTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  glm::ivec2 size{0};
  int samples = 0;  // a multisampled target keeps its colour in a renderbuffer
};

constexpr int kSmoothSamples = 4;
constexpr float kFastScale = 0.7f;

// Textures whose alpha cuts holes (fragments under half alpha are discarded).
bool hasHoles(TextureKind k) { return k == TextureKind::Stripes; }

// The variant of the mesh program a draw needs (see Shaders.cpp): what the
// material uses, how many local lights the view has and the fog. A variant
// that cuts holes has the top bit, so that those draws sort last: a shader
// that discards loses the early depth test, which costs dearly in software.
enum MeshVariant : unsigned {
  kTextured = 1u << 0,
  kMud = 1u << 1,
  kPaint = 1u << 2,
  kUnlit = 1u << 3,
  kOutline = 1u << 4,
  kLightsShift = 5,  // 3 bits: 0, 1, 2, 4 or 8 local lights
  kLightsMask = 7u << kLightsShift,
  kFogShift = 8,  // 2 bits: the fog mode
  kCutout = 1u << 10,
  kDepthOnly = 1u << 11,  // writes depth alone (the depth pre-pass)
};

unsigned materialVariant(const Material& m, bool cutout) {
  unsigned v = 0;
  if (m.texture != TextureKind::None) v |= kTextured;
  if (cutout && (v & kTextured)) v |= kCutout;
  if (m.mudRatio > 0) v |= kMud;
  if (m.unlit) {
    v |= kUnlit;
  } else if (m.rimPower > 0) {
    v |= kPaint;
  }
  return v;
}

// The local lights a variant works through: the fewest of 0, 1, 2, 4, 8 that hold them all.
unsigned lightsBucket(int count) {
  return count <= 0 ? 0u : count == 1 ? 1u : count == 2 ? 2u : count <= 4 ? 3u : 4u;
}
int bucketLights(unsigned bucket) { return bucket == 0 ? 0 : 1 << (bucket - 1); }
unsigned variantLights(unsigned variant) { return (variant & kLightsMask) >> kLightsShift; }

// Processor time of the calling thread, in milliseconds.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace

const char* renderPassName(RenderPass p) {
  static constexpr const char* kNames[kRenderPassCount] = {"clear",     "targets", "opaque",  "sky",
                                                           "shadows",   "lines",   "blended", "particles",
                                                           "interface", "present"};
  const auto i = static_cast<int>(p);
  return i >= 0 && i < kRenderPassCount ? kNames[i] : "?";
}

// ---------------------------------------------------------------------------

struct Renderer::Impl {
  Program shadowProg, lineProg;
  SkyPass sky;
  std::map<unsigned, Program> meshPrograms;  // by MeshVariant, built when first needed
  UiPass ui;
  ParticlePass particles;
  std::vector<GpuMesh> meshes;
  GLuint textureArray = 0;
  GLuint emptyVao = 0, quadVbo = 0;
  GLuint instanceVbo = 0, shadowVao = 0, shadowVbo = 0;
  GLuint lineVao = 0, lineVbo = 0;
  std::size_t instanceCap = 0, shadowCap = 0, lineCap = 0;
  RenderTarget frame;  // the offscreen frame, where the window cannot take it
  RenderTarget scene;  // the world before the interface, when it is not drawn straight into the frame
  // Whether the window's framebuffer takes frames (asked once: -1 not yet),
  // and where the last frame went.
  int windowTakesFrames = -1;
  bool frameInWindow = false;
  glm::ivec2 frameSize{0};
  std::map<int, RenderTarget> targets;
  RenderStats stats;
  // Pass timing (benchmarks): each pass is finished before the next starts.
  bool timingPasses = false;
  double passClock = 0;
  void startPasses() {
    if (!timingPasses) return;
    glFinish();
    passClock = threadCpuMs();
  }
  void endPass(RenderPass p) {
    if (!timingPasses) return;
    glFinish();
    const double now = threadCpuMs();
    stats.passMs[static_cast<int>(p)] += now - passClock;
    passClock = now;
  }

  // Scratch, kept to avoid reallocating every frame.
  std::vector<MeshInstanceGpu> instances;
  std::vector<ShadowGpu> shadowData;
  std::vector<LineVertex> lineData;
  // The meshes of the view being drawn, and the lights that reach it.
  std::vector<std::size_t> opaqueIdx, transparentIdx, outlinedIdx;
  std::vector<float> meshDepth;
  // Opaque meshes whose bounding sphere holds the eye (the ground, a yard's
  // slab, long walls), and those of them the depth pre-pass draws.
  std::vector<std::uint8_t> meshAroundEye;
  std::vector<std::size_t> depthFirstIdx;
  std::vector<MeshId> meshDrawn;            // the mesh each instance is drawn with (see drawnMesh)
  GLint viewportPx[4] = {0, 0, 1280, 720};  // x, y, width, height of the view being drawn
  MeshId coarseMeshes[kPrimitiveCount][kRoundDetails] = {};
  std::vector<unsigned> meshVariant;
  int lightCount = 0;
  unsigned viewVariant = 0;          // the fog bits of the view being drawn
  std::vector<unsigned> meshLights;  // the lights bits of each mesh: the view's lights that reach it
  glm::vec4 lightPos[kMaxLights], lightColor[kMaxLights], lightDir[kMaxLights];

  void init();
  void destroy();
  void uploadTextures();
  void ensureTarget(RenderTarget& t, glm::ivec2 size);
  void ensureMultisampled(RenderTarget& t, glm::ivec2 size, int samples);
  // A view into a render target is timed whole, as RenderPass::Targets.
  void renderView(const DrawList& list, const View& view, GLuint fbo, glm::ivec2 targetSize, bool intoTarget);
  void drawSky(const DrawList& list, const Camera& cam, const glm::mat4& viewProj);
  void prepareMeshes(const DrawList& list, const View& view, const glm::mat4& viewProj);
  MeshId drawnMesh(const MeshInstance& m, const View& view, float depth, float boundRadius) const;
  Program& meshProgram(unsigned variant);
  void useMeshProgram(Program& p, unsigned variant, const DrawList& list, const View& view,
                      const glm::mat4& viewProj);
  // Draws the meshes idx[first, last) in order, one program per run of one variant.
  void drawMeshRuns(const DrawList& list, const View& view, const glm::mat4& viewProj,
                    const std::vector<std::size_t>& idx, bool outline);
  void buildBatches(const DrawList& list, const std::size_t* first, const std::size_t* last, bool outline);
  void drawOpaqueMeshes(const DrawList& list, const View& view, const glm::mat4& viewProj);
  void drawDepthFirst(const DrawList& list, const View& view, const glm::mat4& viewProj);
  void drawBlendedMeshes(const DrawList& list, const View& view, const glm::mat4& viewProj);
  void drawInstances(bool outline);
  void drawShadows(const DrawList& list, const glm::mat4& viewProj, const Camera& cam);
  void drawLines(const DrawList& list, const glm::mat4& viewProj, const Camera& cam);
  MeshInstanceGpu packInstance(const MeshInstance& m) const;

  // Instance batches of the current pass: (mesh, double sided, first, count).
  struct Batch {
    MeshId mesh;
    bool doubleSided;
    std::size_t first, count;
  };
  std::vector<Batch> batches;
};

MeshInstanceGpu Renderer::Impl::packInstance(const MeshInstance& m) const {
  const Material& mat = m.material;
  MeshInstanceGpu g;
  g.model = m.world;
  g.color = mat.color;
  g.uvTransform = {mat.textureOffset, mat.textureScale};
  g.params = {static_cast<float>(mat.texture), std::clamp(mat.mudRatio, 0.0f, 1.0f), mat.rimPower,
              mat.emission};
  g.emission = {glm::vec3(mat.emissionColor), mat.unlit ? 1.0f : 0.0f};
  g.rim = {glm::vec3(mat.rimColor), mat.outline};
  return g;
}

void Renderer::Impl::init() {
  sky.init();
  shadowProg.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
  lineProg.build("line", shaders::kLineVertex, shaders::kLineFragment);
  ui.init();

  uploadTextures();

  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceVbo);

  // A unit quad as a triangle strip, for shadows and particles.
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenBuffers(1, &quadVbo);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);

  auto quadVao = [&](GLuint& vao, GLuint& vbo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  };
  quadVao(shadowVao, shadowVbo);
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
  glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
  shadowCap = 64;
  setInstanceAttribs(sizeof(ShadowGpu), 0, 1, {4, 4});
  particles.init(quadVbo);

  glGenVertexArrays(1, &lineVao);
  glGenBuffers(1, &lineVbo);
  glBindVertexArray(lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
  glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
  lineCap = 64;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<const void*>(offsetof(LineVertex, color)));

  glBindVertexArray(0);

  for (int p = 0; p < kPrimitiveCount; ++p) {
    GpuMesh g;
    meshes.push_back(g);
  }
}

void Renderer::Impl::uploadTextures() {
  glGenTextures(1, &textureArray);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, textureArray);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Every level comes made (the same texels glGenerateMipmap gives): the
  // driver's own mipmapping compiles shaders and takes a tenth of a second at start.
  const TextureSet images = textureSet();
  const std::vector<Image>& first = images[0];
  for (std::size_t level = 0; level < first.size(); ++level) {
    const auto l = static_cast<GLint>(level);
    const int w = first[level].width, h = first[level].height;
    glTexImage3D(GL_TEXTURE_2D_ARRAY, l, GL_RGBA8, w, h, kTextureKindCount, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    for (int k = 0; k < kTextureKindCount; ++k)
      glTexSubImage3D(GL_TEXTURE_2D_ARRAY, l, 0, 0, k, w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                      images[static_cast<std::size_t>(k)][level].pixels.data());
  }
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(first.size()) - 1);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void Renderer::Impl::destroy() {
  for (GpuMesh& m : meshes) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
  }
  auto killTarget = [](RenderTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color && t.samples)
      glDeleteRenderbuffers(1, &t.color);
    else if (t.color)
      glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
  };
  killTarget(frame);
  killTarget(scene);
  for (auto& [id, t] : targets) killTarget(t);
  const GLuint vaos[] = {emptyVao, shadowVao, lineVao};
  glDeleteVertexArrays(3, vaos);
  const GLuint bufs[] = {quadVbo, instanceVbo, shadowVbo, lineVbo};
  glDeleteBuffers(4, bufs);
  glDeleteTextures(1, &textureArray);
  for (Program* p : {&shadowProg, &lineProg}) p->destroy();
  sky.destroy();
  for (auto& [variant, p] : meshPrograms) p.destroy();
  ui.destroy();
  particles.destroy();
}

void Renderer::Impl::ensureTarget(RenderTarget& t, glm::ivec2 size) {
  size = glm::max(size, glm::ivec2(1));
  if (t.fbo && t.size == size) return;
  if (!t.fbo) {
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
  }
  t.size = size;
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("offscreen framebuffer of " + std::to_string(size.x) + "x" +
                             std::to_string(size.y) + " is incomplete (status " + std::to_string(status) +
                             ")");
}

void Renderer::Impl::ensureMultisampled(RenderTarget& t, glm::ivec2 size, int samples) {
  size = glm::max(size, glm::ivec2(1));
  if (t.fbo && t.size == size && t.samples == samples) return;
  if (t.fbo) {
    glDeleteFramebuffers(1, &t.fbo);
    if (t.samples)
      glDeleteRenderbuffers(1, &t.color);
    else
      glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    t = RenderTarget{};
  }
  if (samples <= 0) {
    ensureTarget(t, size);
    return;
  }
  glGenFramebuffers(1, &t.fbo);
  glGenRenderbuffers(1, &t.color);
  glGenRenderbuffers(1, &t.depth);
  t.size = size;
  t.samples = samples;
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("multisampled framebuffer of " + std::to_string(size.x) + "x" +
                             std::to_string(size.y) + " is incomplete");
}

void Renderer::Impl::drawSky(const DrawList& list, const Camera& cam, const glm::mat4& viewProj) {
  sky.draw(list, cam, viewProj, stats);
}

void Renderer::Impl::drawInstances(bool outline) {
  if (instances.empty()) return;
  upload(GL_ARRAY_BUFFER, instanceVbo, instances, instanceCap);
  bool culling = true;
  glEnable(GL_CULL_FACE);
  glCullFace(outline ? GL_FRONT : GL_BACK);
  for (const Batch& b : batches) {
    const GpuMesh& gm = meshes[b.mesh];
    const bool wantCull = outline || !b.doubleSided;
    if (wantCull != culling) {
      if (wantCull)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
      culling = wantCull;
    }
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    setInstanceAttribs(sizeof(MeshInstanceGpu), b.first * sizeof(MeshInstanceGpu), 3,
                       {4, 4, 4, 4, 4, 4, 4, 4, 4});
    glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
  }
  glCullFace(GL_BACK);
}

void Renderer::Impl::prepareMeshes(const DrawList& list, const View& view, const glm::mat4& viewProj) {
  const Frustum planes = frustumPlanes(viewProj);
  const glm::vec3 camPos = view.camera.position;
  const glm::vec3 camFwd = view.camera.rotation * glm::vec3(0, 0, 1);
  opaqueIdx.clear();
  transparentIdx.clear();
  outlinedIdx.clear();
  meshDepth.assign(list.meshes.size(), 0.0f);
  meshAroundEye.assign(list.meshes.size(), 0);
  meshDrawn.resize(list.meshes.size());
  meshLights.assign(list.meshes.size(), 0);

  // The nearest lights that can reach the view.
  std::vector<const LocalLight*> near;
  for (const LocalLight& l : list.lights)
    if (l.range > 0 && l.intensity > 0 && sphereVisible(planes, l.position, l.range)) near.push_back(&l);
  std::sort(near.begin(), near.end(), [&](const LocalLight* a, const LocalLight* b) {
    return glm::distance(a->position, camPos) - a->range < glm::distance(b->position, camPos) - b->range;
  });
  lightCount = std::min<int>(static_cast<int>(near.size()), kMaxLights);
  const auto fog = static_cast<unsigned>(list.fog.mode) & 3u;
  viewVariant = fog << kFogShift;
  // The lights a variant goes through beyond the real ones add nothing.
  for (int i = lightCount; i < kMaxLights; ++i) {
    lightPos[i] = {0, 0, 0, 1};
    lightColor[i] = {0, 0, 0, -2};
    lightDir[i] = {0, 0, 1, 1};
  }
  for (int i = 0; i < lightCount; ++i) {
    const LocalLight& l = *near[static_cast<std::size_t>(i)];
    const float outer = l.spotAngle > 0 ? std::cos(glm::radians(l.spotAngle * 0.5f)) : -2.0f;
    const float inner = l.spotAngle > 0 ? std::cos(glm::radians(l.spotAngle * 0.35f)) : 1.0f;
    const glm::vec3 dir = glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
    lightPos[i] = {l.position, l.range};
    lightColor[i] = {glm::vec3(l.color) * l.intensity, outer};
    lightDir[i] = {dir, inner};
  }
  meshVariant.resize(list.meshes.size());
  for (std::size_t i = 0; i < list.meshes.size(); ++i) {
    const MeshInstance& m = list.meshes[i];
    if (m.mesh >= meshes.size() || meshes[m.mesh].indexCount == 0) continue;
    if (!(view.cullingMask & (1u << (static_cast<unsigned>(m.layer) & 31u)))) continue;
    const GpuMesh& gm = meshes[m.mesh];
    const glm::vec3 c = glm::vec3(m.world * glm::vec4(gm.centre, 1.0f));
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(m.world[0]), glm::vec3(m.world[0])),
                                            glm::dot(glm::vec3(m.world[1]), glm::vec3(m.world[1])),
                                            glm::dot(glm::vec3(m.world[2]), glm::vec3(m.world[2]))}));
    const float pad = m.material.outline > 0 ? m.material.outline : 0.0f;
    if (!sphereVisible(planes, c, gm.radius * scale + pad)) {
      ++stats.culled;
      continue;
    }
    meshDepth[i] = glm::dot(c - camPos, camFwd);
    meshAroundEye[i] = glm::distance(c, camPos) < gm.radius * scale ? 1 : 0;
    meshDrawn[i] = drawnMesh(m, view, meshDepth[i], gm.radius * scale);
    // A light adds exactly nothing beyond its range, so a mesh goes through
    // the lights up to the last one whose range meets its bounding sphere.
    int reach = 0;
    for (int j = 0; j < lightCount; ++j)
      if (glm::distance(glm::vec3(lightPos[j]), c) < (lightPos[j].w + gm.radius * scale) * 1.001f + 0.01f)
        reach = j + 1;
    meshLights[i] = lightsBucket(reach) << kLightsShift;
    if (m.material.color.w < 0.999f)
      transparentIdx.push_back(i);
    else
      opaqueIdx.push_back(i);
    if (m.material.outline > 0) outlinedIdx.push_back(i);
  }
  stats.instances += static_cast<int>(opaqueIdx.size() + transparentIdx.size());
}

// A round primitive only a few pixels across on this view is drawn with fewer
// sides (see roundDetailFor): it looks the same and costs far fewer triangles.
MeshId Renderer::Impl::drawnMesh(const MeshInstance& m, const View& view, float depth,
                                 float boundRadius) const {
  if (m.mesh >= kPrimitiveCount) return m.mesh;
  const auto p = static_cast<Primitive>(m.mesh);
  if (!isRound(p)) return m.mesh;
  // The radius of its round section; the sphere and the capsule are round along Y too.
  const float sx = glm::length(glm::vec3(m.world[0])), sy = glm::length(glm::vec3(m.world[1]));
  const float sz = glm::length(glm::vec3(m.world[2]));
  const bool roundAlongY = p == Primitive::Sphere || p == Primitive::Capsule;
  const float radius = (p == Primitive::Capsule ? 0.25f : 0.5f) * std::max({sx, sz, roundAlongY ? sy : 0.0f});
  float pixels = 0;
  if (view.camera.orthographic) {
    pixels =
        radius * 0.5f * static_cast<float>(viewportPx[3]) / std::max(view.camera.orthographicSize, 1e-6f);
  } else {
    // Measured at its nearest point, as the largest it can look.
    const float nearest = depth - boundRadius;
    if (nearest <= view.camera.nearClip) return m.mesh;
    pixels = radius * 0.5f * static_cast<float>(viewportPx[3]) /
             (nearest * std::tan(glm::radians(view.camera.fieldOfView) * 0.5f));
  }
  const int detail = roundDetailFor(pixels);
  return detail > 0 ? coarseMeshes[m.mesh][detail] : m.mesh;
}

Program& Renderer::Impl::meshProgram(unsigned variant) {
  auto it = meshPrograms.find(variant);
  if (it != meshPrograms.end()) return it->second;
  std::string defines = "#define AT_LIGHTS " + std::to_string(bucketLights(variantLights(variant))) +
                        "\n#define AT_FOG " + std::to_string((variant >> kFogShift) & 3u) + "\n";
  static constexpr VariantFlag kFlags[] = {
      {kTextured, "AT_TEXTURED"}, {kMud, "AT_MUD"},       {kPaint, "AT_PAINT"},         {kUnlit, "AT_UNLIT"},
      {kOutline, "AT_OUTLINE"},   {kCutout, "AT_CUTOUT"}, {kDepthOnly, "AT_DEPTH_ONLY"}};
  defines += variantDefines(variant, kFlags);
  Program& p = meshPrograms[variant];
  p.build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, defines.c_str());
  p.use();
  p.set("uTextures", 1);
  p.set("uMudLayer", static_cast<float>(TextureKind::Mud));
  return p;
}

void Renderer::Impl::useMeshProgram(Program& p, unsigned variant, const DrawList& list, const View& view,
                                    const glm::mat4& viewProj) {
  p.use();
  setSceneUniforms(p, list.fog, view.camera.position, viewProj);
  const glm::vec3 toSun =
      glm::length(list.sun.direction) > 1e-6f ? -glm::normalize(list.sun.direction) : glm::vec3(0, 1, 0);
  p.set("uSunDir", toSun);
  p.set("uSunColor", glm::vec3(list.sun.color) * list.sun.intensity);
  p.set("uAmbient", glm::vec3(list.ambient));
  if (const int n = bucketLights(variantLights(variant))) {
    glUniform4fv(p.loc("uLightPos"), n, glm::value_ptr(lightPos[0]));
    glUniform4fv(p.loc("uLightColor"), n, glm::value_ptr(lightColor[0]));
    glUniform4fv(p.loc("uLightDir"), n, glm::value_ptr(lightDir[0]));
  }
}

void Renderer::Impl::drawMeshRuns(const DrawList& list, const View& view, const glm::mat4& viewProj,
                                  const std::vector<std::size_t>& idx, bool outline) {
  for (std::size_t first = 0; first < idx.size();) {
    const unsigned variant =
        outline ? (kOutline | (viewVariant & (3u << kFogShift))) : meshVariant[idx[first]];
    std::size_t last = first + 1;
    while (last < idx.size() && (outline || meshVariant[idx[last]] == variant)) ++last;
    useMeshProgram(meshProgram(variant), variant, list, view, viewProj);
    buildBatches(list, idx.data() + first, idx.data() + last, outline);
    drawInstances(outline);
    first = last;
  }
}

void Renderer::Impl::buildBatches(const DrawList& list, const std::size_t* first, const std::size_t* last,
                                  bool outline) {
  instances.clear();
  batches.clear();
  for (const std::size_t* it = first; it != last; ++it) {
    const std::size_t i = *it;
    const MeshInstance& m = list.meshes[i];
    MeshInstanceGpu g = packInstance(m);
    if (outline) g.color = m.material.outlineColor;
    const bool ds = m.material.doubleSided;
    const MeshId mesh = meshDrawn[i];
    if (batches.empty() || batches.back().mesh != mesh || batches.back().doubleSided != ds)
      batches.push_back({mesh, ds, instances.size(), 0});
    ++batches.back().count;
    instances.push_back(g);
  }
}

void Renderer::Impl::drawOpaqueMeshes(const DrawList& list, const View& view, const glm::mat4& viewProj) {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, textureArray);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);

  // By program variant (those that cut holes last), then by mesh so that
  // each mesh is one instanced draw, nearest first for the early depth test.
  for (std::size_t i : opaqueIdx)
    meshVariant[i] = materialVariant(list.meshes[i].material, hasHoles(list.meshes[i].material.texture)) |
                     viewVariant | meshLights[i];
  std::stable_sort(opaqueIdx.begin(), opaqueIdx.end(), [&](std::size_t a, std::size_t b) {
    const MeshInstance &ma = list.meshes[a], &mb = list.meshes[b];
    // The lights bits split runs but do not reorder: the draw order, and so
    // which of two coplanar faces shows, stays that of the materials alone.
    const unsigned va = meshVariant[a] & ~kLightsMask, vb = meshVariant[b] & ~kLightsMask;
    if (va != vb) return va < vb;
    if (meshDrawn[a] != meshDrawn[b]) return meshDrawn[a] < meshDrawn[b];
    if (ma.material.doubleSided != mb.material.doubleSided) return mb.material.doubleSided;
    return meshDepth[a] < meshDepth[b];
  });
  drawDepthFirst(list, view, viewProj);
  drawMeshRuns(list, view, viewProj, opaqueIdx, false);
  if (!outlinedIdx.empty()) {
    std::stable_sort(outlinedIdx.begin(), outlinedIdx.end(),
                     [&](std::size_t a, std::size_t b) { return meshDrawn[a] < meshDrawn[b]; });
    drawMeshRuns(list, view, viewProj, outlinedIdx, true);
  }
}

// The meshes around the eye are big and near, yet their centres are far, so
// they sort first and are shaded in full before the things on them cover
// them (the ground under a yard's slab: half the opaque pixels again). Their
// depth goes in first, without colour, so the later pass shades only what
// shows. The picture does not change: a pixel still takes the last fragment
// drawn at its nearest depth, and that depth is written the same way twice.
// Meshes that cut holes are left out (their depth depends on the texture).
void Renderer::Impl::drawDepthFirst(const DrawList& list, const View& view, const glm::mat4& viewProj) {
  depthFirstIdx.clear();
  for (std::size_t i : opaqueIdx)
    if (meshAroundEye[i] && !(meshVariant[i] & kCutout)) depthFirstIdx.push_back(i);
  if (depthFirstIdx.empty()) return;
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  useMeshProgram(meshProgram(kDepthOnly), kDepthOnly, list, view, viewProj);
  buildBatches(list, depthFirstIdx.data(), depthFirstIdx.data() + depthFirstIdx.size(), false);
  drawInstances(false);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

namespace {

// The window-space box (clamped to the viewport) that holds every point a
// local light can reach; split is false when a light's reach comes near
// the eye, as then its box is the whole view.
struct LitBox {
  bool split = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

LitBox litScreenBox(const glm::mat4& viewProj, const glm::vec4* pos, const glm::vec4* color,
                    const glm::vec4* dir, int count, const GLint* vp) {
  LitBox box;
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  auto add = [&](glm::vec3 p) {
    const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
    if (c.w < 0.05f) return false;
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], c[k] / c.w);
      hi[k] = std::max(hi[k], c[k] / c.w);
    }
    return true;
  };
  for (int i = 0; i < count; ++i) {
    const glm::vec3 p(pos[i]);
    const float range = pos[i].w;
    const float outer = color[i].w;  // cos of the half cone, -2 for a point light
    if (outer > 0.2f && outer <= 1.0f) {
      // A spot reaches no farther than range along its axis, inside its
      // cone: the pyramid from the lamp to a square around the cone's end.
      const glm::vec3 axis = glm::normalize(glm::vec3(dir[i]));
      const glm::vec3 up = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
      const glm::vec3 u = glm::normalize(glm::cross(axis, up)), v = glm::cross(axis, u);
      const float r = range * std::sqrt(1.0f - outer * outer) / outer;
      const glm::vec3 end = p + axis * range;
      if (!add(p) || !add(end + (u + v) * r) || !add(end + (u - v) * r) || !add(end - (u + v) * r) ||
          !add(end - (u - v) * r))
        return box;
    } else {
      for (int k = 0; k < 8; ++k)
        if (!add(p + glm::vec3(k & 1 ? range : -range, k & 2 ? range : -range, k & 4 ? range : -range)))
          return box;
    }
  }
  box.split = true;
  // Two pixels of margin for the rasteriser's rounding.
  auto toWindow = [&](float ndc, int k, bool high) {
    const float w = (std::clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f) * static_cast<float>(vp[2 + k]);
    const int px = high ? static_cast<int>(std::ceil(w)) + 2 : static_cast<int>(std::floor(w)) - 2;
    return vp[k] + std::clamp(px, 0, vp[2 + k]);
  };
  if (count == 0) {
    box.x0 = box.x1 = vp[0];
    box.y0 = box.y1 = vp[1];
    return box;
  }
  box.x0 = toWindow(lo[0], 0, false);
  box.x1 = toWindow(hi[0], 0, true);
  box.y0 = toWindow(lo[1], 1, false);
  box.y1 = toWindow(hi[1], 1, true);
  return box;
}

}  // namespace

void Renderer::Impl::drawBlendedMeshes(const DrawList& list, const View& view, const glm::mat4& viewProj) {
  if (transparentIdx.empty()) return;
  // Farthest first, so that nearer glass blends over what is behind it.
  std::stable_sort(transparentIdx.begin(), transparentIdx.end(),
                   [&](std::size_t a, std::size_t b) { return meshDepth[a] > meshDepth[b]; });
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, textureArray);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Only a texture with holes needs the discard: the others are opaque in
  // every texel, and a shader that may discard loses the early depth test,
  // which matters for the big water planes.
  for (std::size_t i : transparentIdx)
    meshVariant[i] = materialVariant(list.meshes[i].material, hasHoles(list.meshes[i].material.texture)) |
                     viewVariant | meshLights[i];
  // A big blended plane (the night level's water) reaches a light's range
  // in one corner and goes through the lights in every pixel. Outside the
  // screen box of all the lights' reach they add exactly nothing, so there
  // the pass is drawn again with the variants that skip the lights.
  const GLint* vp = viewportPx;
  const LitBox lit = litScreenBox(viewProj, lightPos, lightColor, lightDir, lightCount, vp);
  if (!lit.split) {
    drawMeshRuns(list, view, viewProj, transparentIdx, false);
  } else {
    if (lit.x1 > lit.x0 && lit.y1 > lit.y0) {
      glScissor(lit.x0, lit.y0, lit.x1 - lit.x0, lit.y1 - lit.y0);
      drawMeshRuns(list, view, viewProj, transparentIdx, false);
    }
    for (std::size_t i : transparentIdx) meshVariant[i] &= ~kLightsMask;
    const int vx1 = vp[0] + vp[2], vy1 = vp[1] + vp[3];
    // Below, above, then left and right of the lit box.
    const int bands[4][4] = {{vp[0], vp[1], vx1, lit.y0},
                             {vp[0], lit.y1, vx1, vy1},
                             {vp[0], lit.y0, lit.x0, lit.y1},
                             {lit.x1, lit.y0, vx1, lit.y1}};
    for (const auto& b : bands) {
      if (b[2] <= b[0] || b[3] <= b[1]) continue;
      glScissor(b[0], b[1], b[2] - b[0], b[3] - b[1]);
      drawMeshRuns(list, view, viewProj, transparentIdx, false);
    }
    glScissor(vp[0], vp[1], vp[2], vp[3]);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::Impl::drawShadows(const DrawList& list, const glm::mat4& viewProj, const Camera& cam) {
  if (list.shadows.empty()) return;
  shadowData.clear();
  for (const BlobShadow& s : list.shadows)
    shadowData.push_back(
        {{s.position, std::clamp(s.strength, 0.0f, 1.0f)}, {s.forward.x, s.forward.z, s.size.x, s.size.y}});
  upload(GL_ARRAY_BUFFER, shadowVbo, shadowData, shadowCap);
  shadowProg.use();
  setSceneUniforms(shadowProg, list.fog, cam.position, viewProj);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  glBindVertexArray(shadowVao);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(shadowData.size()));
  ++stats.drawCalls;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
}

void Renderer::Impl::drawLines(const DrawList& list, const glm::mat4& viewProj, const Camera& cam) {
  if (list.lines.empty()) return;
  lineData.clear();
  for (const LineStrip& l : list.lines) {
    const std::size_t n = l.points.size();
    if (n < 2) continue;
    const std::size_t segs = l.loop ? n : n - 1;
    auto colorAt = [&](std::size_t i) { return l.colors.size() == n ? l.colors[i % n] : l.color; };
    auto widthAt = [&](std::size_t i) {
      const float t = static_cast<float>(i) / static_cast<float>(segs);
      return glm::mix(l.startWidth, l.endWidth, t);
    };
    // Each point gets a side vector across the line, facing the camera.
    std::vector<glm::vec3> side(segs + 1);
    for (std::size_t i = 0; i <= segs; ++i) {
      const glm::vec3 p = l.points[i % n];
      const glm::vec3 prev = (i > 0 || l.loop) ? l.points[(i + n - 1) % n] : p;
      const glm::vec3 next = (i < segs || l.loop) ? l.points[(i + 1) % n] : p;
      glm::vec3 tangent = next - prev;
      if (glm::dot(tangent, tangent) < 1e-12f) tangent = glm::vec3(1, 0, 0);
      glm::vec3 s = glm::cross(tangent, cam.position - p);
      if (glm::dot(s, s) < 1e-12f) s = glm::vec3(0, 1, 0);
      side[i] = glm::normalize(s) * (widthAt(i) * 0.5f);
    }
    for (std::size_t i = 0; i < segs; ++i) {
      const glm::vec3 a = l.points[i % n], b = l.points[(i + 1) % n];
      const Color ca = colorAt(i), cb = colorAt(i + 1);
      const LineVertex v0{a - side[i], ca}, v1{a + side[i], ca}, v2{b + side[i + 1], cb},
          v3{b - side[i + 1], cb};
      lineData.insert(lineData.end(), {v0, v1, v2, v0, v2, v3});
    }
  }
  if (lineData.empty()) return;
  upload(GL_ARRAY_BUFFER, lineVbo, lineData, lineCap);
  lineProg.use();
  setSceneUniforms(lineProg, list.fog, cam.position, viewProj);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(lineVao);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineData.size()));
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
}

void Renderer::Impl::renderView(const DrawList& list, const View& view, GLuint fbo, glm::ivec2 targetSize,
                                bool intoTarget) {
  auto done = [&](RenderPass p) { endPass(intoTarget ? RenderPass::Targets : p); };
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  const Rect& vr = view.viewport;
  const int x = static_cast<int>(std::lround(vr.x * static_cast<float>(targetSize.x)));
  const int w = std::max(1, static_cast<int>(std::lround(vr.w * static_cast<float>(targetSize.x))));
  const int h = std::max(1, static_cast<int>(std::lround(vr.h * static_cast<float>(targetSize.y))));
  // Viewports count from the top; OpenGL counts from the bottom.
  const int y = targetSize.y - h - static_cast<int>(std::lround(vr.y * static_cast<float>(targetSize.y)));
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  viewportPx[0] = x, viewportPx[1] = y, viewportPx[2] = w, viewportPx[3] = h;
  glDepthMask(GL_TRUE);
  if (view.clear == ClearMode::SolidColor) {
    glClearColor(view.clearColor.x, view.clearColor.y, view.clearColor.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  done(RenderPass::Clear);
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  const glm::mat4 viewProj = view.camera.projection(aspect) * view.camera.view();
  // The sky goes after the opaque meshes: the depth test then spares it
  // every pixel they already cover.
  prepareMeshes(list, view, viewProj);
  drawOpaqueMeshes(list, view, viewProj);
  done(RenderPass::Opaque);
  if (view.clear == ClearMode::Sky) drawSky(list, view.camera, viewProj);
  done(RenderPass::Sky);
  drawShadows(list, viewProj, view.camera);
  done(RenderPass::Shadows);
  drawLines(list, viewProj, view.camera);
  done(RenderPass::Lines);
  drawBlendedMeshes(list, view, viewProj);
  done(RenderPass::Blended);
  if (view.particles) particles.draw(list, viewProj, view.camera, stats);
  done(RenderPass::Particles);
  glDisable(GL_SCISSOR_TEST);
}

// ---------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
  impl_->init();
  for (int p = 0; p < kPrimitiveCount; ++p)
    replaceMesh(static_cast<MeshId>(p), buildPrimitive(static_cast<Primitive>(p)));
  for (int p = 0; p < kPrimitiveCount; ++p)
    for (int d = 1; d < kRoundDetails; ++d)
      if (isRound(static_cast<Primitive>(p)))
        impl_->coarseMeshes[p][d] = addMesh(buildPrimitive(static_cast<Primitive>(p), d));
}

Renderer::~Renderer() { impl_->destroy(); }

MeshId Renderer::addMesh(const MeshData& mesh) {
  const auto id = static_cast<MeshId>(impl_->meshes.size());
  impl_->meshes.emplace_back();
  replaceMesh(id, mesh);
  return id;
}

bool Renderer::hasMesh(MeshId id) const { return id < impl_->meshes.size(); }

void Renderer::replaceMesh(MeshId id, const MeshData& mesh) {
  if (id >= impl_->meshes.size()) throw std::out_of_range("no mesh " + std::to_string(id));
  GpuMesh& g = impl_->meshes[id];
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(mesh.indices.size());
  // Bounding sphere around the box of the vertices.
  glm::vec3 lo(0.0f), hi(0.0f);
  if (!mesh.vertices.empty()) {
    lo = hi = mesh.vertices[0].position;
    for (const Vertex& v : mesh.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
  }
  g.centre = 0.5f * (lo + hi);
  g.radius = 0.5f * glm::length(hi - lo);
}

// Whether a full-size view paints every pixel of a target of `size` (the
// sky covers whatever the meshes leave, a solid clear covers all), so that
// the target needs no clear of its own. Rounded as renderView places it.
bool viewCoversTarget(const View& v, glm::ivec2 size) {
  if (v.target >= 0 || v.clear == ClearMode::DepthOnly) return false;
  const auto px = [](float f, int n) { return static_cast<int>(std::lround(f * static_cast<float>(n))); };
  const int x = px(v.viewport.x, size.x), top = px(v.viewport.y, size.y);
  const int w = std::max(1, px(v.viewport.w, size.x)), h = std::max(1, px(v.viewport.h, size.y));
  return x <= 0 && top <= 0 && x + w >= size.x && top + h >= size.y;
}

void Renderer::render(const DrawList& list, glm::ivec2 size) { drawFrame(list, size, false); }

void Renderer::renderToWindow(const DrawList& list, glm::ivec2 drawableSize) {
  drawFrame(list, drawableSize, true);
}

void Renderer::drawFrame(const DrawList& list, glm::ivec2 size, bool intoWindow) {
  Impl& r = *impl_;
  r.stats = {};
  r.startPasses();
  size = glm::max(size, glm::ivec2(1));
  r.ui.beginFrame();
  if (intoWindow && r.windowTakesFrames < 0) r.windowTakesFrames = windowFramebufferTakesFrames() ? 1 : 0;
  // Mesa rasterises into the window's framebuffer upside down from its
  // framebuffer objects, which settles ties between coplanar faces (markings
  // on a road) the other way: the world is only drawn into framebuffer
  // objects, and at Standard quality that is the frame, copied to the
  // window. A scene target is resolved or scaled straight into the window
  // (OpenGL ES resolves samples only into the same format, which the
  // window's may not have).
  r.frameInWindow =
      intoWindow && r.windowTakesFrames == 1 &&
      (quality_ == RenderQuality::Fast || (quality_ == RenderQuality::Smooth && !contextIsGles()));
  r.frameSize = size;
  GLuint frameFbo = 0;
  if (!r.frameInWindow) {
    r.ensureTarget(r.frame, size);
    frameFbo = r.frame.fbo;
  }

  // The view matrix mirrors Z (see Camera::view), so outward faces wind clockwise.
  glFrontFace(GL_CW);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);

  // The world goes straight into the frame, or into a scene target that is
  // then resolved (antialiased) or scaled up (fast) over the whole frame.
  RenderTarget* scene = nullptr;
  if (quality_ == RenderQuality::Smooth) {
    r.ensureMultisampled(r.scene, size, kSmoothSamples);
    scene = &r.scene;
  } else if (quality_ == RenderQuality::Fast) {
    r.ensureMultisampled(r.scene, glm::max(glm::ivec2(glm::vec2(size) * kFastScale), glm::ivec2(1)), 0);
    scene = &r.scene;
  }
  const GLuint worldFbo = scene ? scene->fbo : frameFbo;
  const glm::ivec2 worldSize = scene ? scene->size : size;
  // Each view clears its own depth (and its colour, when solid). A clear of
  // the whole target is only needed where no view paints every pixel: the
  // letterbox, screens of interface alone.
  if (std::none_of(list.views.begin(), list.views.end(),
                   [&](const View& v) { return viewCoversTarget(v, worldSize); })) {
    glBindFramebuffer(GL_FRAMEBUFFER, worldFbo);
    glViewport(0, 0, worldSize.x, worldSize.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  r.endPass(RenderPass::Clear);

  // Views into render targets first, so the interface can show them this frame.
  for (int pass = 0; pass < 2; ++pass) {
    for (const View& v : list.views) {
      if ((v.target >= 0) != (pass == 0)) continue;
      if (v.target >= 0) {
        RenderTarget& t = r.targets[v.target];
        if (!v.redraw && t.fbo && t.size == glm::max(v.targetSize, glm::ivec2(1))) continue;
        r.ensureTarget(t, v.targetSize);
        r.renderView(list, v, t.fbo, t.size, true);
      } else {
        r.renderView(list, v, worldFbo, worldSize, false);
      }
    }
  }
  if (scene) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
    glBlitFramebuffer(0, 0, scene->size.x, scene->size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                      scene->size == size ? GL_NEAREST : GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  glViewport(0, 0, size.x, size.y);
  r.ui.draw(
      list, size, r.textureArray,
      [&r](int id) {
        auto it = r.targets.find(id);
        return it == r.targets.end() ? 0u : it->second.color;
      },
      r.stats);
  r.endPass(RenderPass::Interface);

  if (!r.frameInWindow) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  r.endPass(RenderPass::Present);
}

void Renderer::setTimingPasses(bool on) { impl_->timingPasses = on; }

Image Renderer::capture() const {
  const Impl& r = *impl_;
  if (!r.frameInWindow && !r.frame.fbo) return Image(0, 0);
  Image img(r.frameSize.x, r.frameSize.y);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, r.frameInWindow ? 0 : r.frame.fbo);
  if (r.frameInWindow) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, r.frameSize.x, r.frameSize.y, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  img.flipVertical();
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

bool Renderer::drewIntoWindow() const { return impl_->frameInWindow; }

const RenderStats& Renderer::stats() const { return impl_->stats; }

const Font& Renderer::font(bool bold, bool italic) const { return impl_->ui.font(bold, italic); }

std::string Renderer::describeContext() const {
  auto str = [](GLenum e) {
    const auto* s = reinterpret_cast<const char*>(glGetString(e));
    return std::string(s ? s : "?");
  };
  return "OpenGL " + str(GL_VERSION) + " / " + str(GL_RENDERER);
}

}  // namespace at::gfx
