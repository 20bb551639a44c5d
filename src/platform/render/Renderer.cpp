#include "platform/render/Renderer.h"

#include "platform/render/GL.h"
#include "platform/render/Shaders.h"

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

namespace at::gfx {

namespace {

constexpr int kTextureSize = 256;
constexpr int kMaxLights = 8;

// ---- programs ---------------------------------------------------------------

bool contextIsEs() {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v && std::string_view(v).find("OpenGL ES") != std::string_view::npos;
}

GLuint compileShader(GLenum type, const char* body, const char* name, const char* defines) {
  static const bool es = contextIsEs();
  const GLuint s = glCreateShader(type);
  const char* parts[] = {es ? kShaderHeaderEs : kShaderHeaderDesktop, defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader ") + name +
                             (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                             " does not compile: " + log);
  }
  return s;
}

class Program {
 public:
  void build(const char* name, const char* vs, const char* fs, const char* defines = "") {
    const GLuint v = compileShader(GL_VERTEX_SHADER, vs, name, defines);
    const GLuint f = compileShader(GL_FRAGMENT_SHADER, fs, name, defines);
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      GLint len = 0;
      glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
      std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
      glGetProgramInfoLog(id_, len, nullptr, log.data());
      throw std::runtime_error(std::string("shader ") + name + " does not link: " + log);
    }
  }
  void destroy() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
  }
  void use() const { glUseProgram(id_); }
  GLint loc(const char* name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    const GLint l = glGetUniformLocation(id_, name);
    cache_.emplace(name, l);
    return l;
  }
  void set(const char* n, int v) { glUniform1i(loc(n), v); }
  void set(const char* n, float v) { glUniform1f(loc(n), v); }
  void set(const char* n, glm::vec2 v) { glUniform2fv(loc(n), 1, glm::value_ptr(v)); }
  void set(const char* n, glm::vec3 v) { glUniform3fv(loc(n), 1, glm::value_ptr(v)); }
  void set(const char* n, glm::vec4 v) { glUniform4fv(loc(n), 1, glm::value_ptr(v)); }
  void set(const char* n, const glm::mat4& m) { glUniformMatrix4fv(loc(n), 1, GL_FALSE, glm::value_ptr(m)); }

 private:
  GLuint id_ = 0;
  std::map<std::string, GLint, std::less<>> cache_;
};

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

struct ParticleGpu {
  glm::vec4 pos, color, vel, misc;
};

struct LineVertex {
  glm::vec3 pos;
  glm::vec4 color;
};

struct UiVertex {
  glm::vec2 pos, uv, local;
  std::uint8_t color[4];
  std::uint8_t border[4];
  glm::vec4 shape, mode, fill;
  glm::vec2 fillCentre;
};

struct RenderTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  glm::ivec2 size{0};
};

struct Plane {
  glm::vec3 n;
  float d;
};

std::array<Plane, 6> frustumPlanes(const glm::mat4& m) {
  // Rows of the clip matrix combined (Gribb and Hartmann).
  const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> out{};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(glm::vec3(raw[i]));
    out[static_cast<std::size_t>(i)] = {glm::vec3(raw[i]) / len, raw[i].w / len};
  }
  return out;
}

bool sphereVisible(const std::array<Plane, 6>& planes, glm::vec3 c, float r) {
  for (const Plane& p : planes)
    if (glm::dot(p.n, c) + p.d < -r) return false;
  return true;
}

// Textures whose alpha cuts holes (fragments under half alpha are discarded).
bool hasHoles(TextureKind k) { return k == TextureKind::Stripes; }

std::uint8_t toByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void setInstanceAttribs(GLsizei stride, std::size_t offset, GLuint firstLocation,
                        std::initializer_list<int> widths) {
  GLuint loc = firstLocation;
  std::size_t off = offset;
  for (int w : widths) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, w, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(off));
    glVertexAttribDivisor(loc, 1);
    off += static_cast<std::size_t>(w) * sizeof(float);
    ++loc;
  }
}

// Streams a vector into a buffer. The storage is orphaned every time (the
// driver may still be drawing from the old one) and grows by doubling.
template <typename T>
void upload(GLenum target, GLuint buffer, const std::vector<T>& data, std::size_t& capacity) {
  glBindBuffer(target, buffer);
  const std::size_t bytes = data.size() * sizeof(T);
  if (bytes > capacity) capacity = std::max<std::size_t>(bytes, capacity * 2);
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

}  // namespace

// ---------------------------------------------------------------------------

struct Renderer::Impl {
  Program meshProg, meshCutoutProg, skyProg, shadowProg, particleProg, lineProg, uiProg;
  std::vector<GpuMesh> meshes;
  GLuint textureArray = 0, atlasTexture = 0;
  GLuint emptyVao = 0, quadVbo = 0;
  GLuint instanceVbo = 0, shadowVao = 0, shadowVbo = 0, particleVao = 0, particleVbo = 0;
  GLuint lineVao = 0, lineVbo = 0, uiVao = 0, uiVbo = 0, uiEbo = 0;
  std::size_t instanceCap = 0, shadowCap = 0, particleCap = 0, lineCap = 0, uiCap = 0, uiIndexCap = 0;
  RenderTarget frame;
  std::map<int, RenderTarget> targets;
  std::unique_ptr<Font> fonts[4];  // regular, bold, oblique, bold oblique
  const Font& font(bool bold, bool italic) const { return *fonts[(bold ? 1 : 0) + (italic ? 2 : 0)]; }
  GlyphAtlas atlas{1024};
  RenderStats stats;

  // Scratch, kept to avoid reallocating every frame.
  std::vector<MeshInstanceGpu> instances;
  std::vector<std::size_t> order;
  std::vector<ShadowGpu> shadowData;
  std::vector<ParticleGpu> particleData;
  std::vector<LineVertex> lineData;
  std::vector<UiVertex> uiData;
  // The meshes of the view being drawn, and the lights that reach it.
  std::vector<std::size_t> opaqueIdx, transparentIdx, outlinedIdx;
  std::vector<float> meshDepth;
  int lightCount = 0;
  glm::vec4 lightPos[kMaxLights], lightColor[kMaxLights], lightDir[kMaxLights];

  void init();
  void destroy();
  void uploadTextures();
  void ensureTarget(RenderTarget& t, glm::ivec2 size);
  void renderView(const DrawList& list, const View& view, GLuint fbo, glm::ivec2 targetSize);
  void setSceneUniforms(Program& p, const DrawList& list, const Camera& cam, const glm::mat4& viewProj);
  void drawSky(const DrawList& list, const glm::mat4& viewProj);
  void prepareMeshes(const DrawList& list, const View& view, const glm::mat4& viewProj);
  void useMeshProgram(Program& p, const DrawList& list, const View& view, const glm::mat4& viewProj,
                      bool outline);
  void buildBatches(const DrawList& list, const std::vector<std::size_t>& idx, bool outline);
  void drawOpaqueMeshes(const DrawList& list, const View& view, const glm::mat4& viewProj);
  void drawBlendedMeshes(const DrawList& list, const View& view, const glm::mat4& viewProj);
  void drawInstances(bool outline);
  void drawShadows(const DrawList& list, const glm::mat4& viewProj, const Camera& cam);
  void drawLines(const DrawList& list, const glm::mat4& viewProj, const Camera& cam);
  void drawParticles(const DrawList& list, const glm::mat4& viewProj, const Camera& cam);
  void drawUi(const DrawList& list, glm::ivec2 size);
  void addUiQuad(const UiQuad& q);
  void addUiText(const UiText& t);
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
  meshProg.build("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
  meshCutoutProg.build("mesh with holes", shaders::kMeshVertex, shaders::kMeshFragment,
                       "#define AT_CUTOUT 1\n");
  skyProg.build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  shadowProg.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
  particleProg.build("particle", shaders::kParticleVertex, shaders::kParticleFragment);
  lineProg.build("line", shaders::kLineVertex, shaders::kLineFragment);
  uiProg.build("interface", shaders::kUiVertex, shaders::kUiFragment);

  for (Program* p : {&meshProg, &meshCutoutProg}) {
    p->use();
    p->set("uTextures", 1);
    p->set("uMudLayer", static_cast<float>(TextureKind::Mud));
  }
  uiProg.use();
  uiProg.set("uAtlas", 0);
  uiProg.set("uTextures", 1);
  uiProg.set("uTarget", 2);

  for (int i = 0; i < 4; ++i) fonts[i] = Font::loadDefault(i & 1, i & 2);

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
  quadVao(particleVao, particleVbo);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
  particleCap = 64;
  setInstanceAttribs(sizeof(ParticleGpu), 0, 1, {4, 4, 4, 4});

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

  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glGenBuffers(1, &uiEbo);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
  uiCap = 64;
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  auto attr = [&](GLuint loc, int n, GLenum type, bool norm, std::size_t off) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, type, norm ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(off));
  };
  attr(0, 2, GL_FLOAT, false, offsetof(UiVertex, pos));
  attr(1, 2, GL_FLOAT, false, offsetof(UiVertex, uv));
  attr(2, 2, GL_FLOAT, false, offsetof(UiVertex, local));
  attr(3, 4, GL_UNSIGNED_BYTE, true, offsetof(UiVertex, color));
  attr(4, 4, GL_UNSIGNED_BYTE, true, offsetof(UiVertex, border));
  attr(5, 4, GL_FLOAT, false, offsetof(UiVertex, shape));
  attr(6, 4, GL_FLOAT, false, offsetof(UiVertex, mode));
  attr(7, 4, GL_FLOAT, false, offsetof(UiVertex, fill));
  attr(8, 2, GL_FLOAT, false, offsetof(UiVertex, fillCentre));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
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
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kTextureSize, kTextureSize, kTextureKindCount, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int k = 0; k < kTextureKindCount; ++k) {
    const Image img = generateTexture(static_cast<TextureKind>(k), kTextureSize);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, k, kTextureSize, kTextureSize, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    img.pixels.data());
  }
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);

  glGenTextures(1, &atlasTexture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.pixels().data());
  atlas.markClean();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Renderer::Impl::destroy() {
  for (GpuMesh& m : meshes) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
  }
  auto killTarget = [](RenderTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
  };
  killTarget(frame);
  for (auto& [id, t] : targets) killTarget(t);
  const GLuint vaos[] = {emptyVao, shadowVao, particleVao, lineVao, uiVao};
  glDeleteVertexArrays(5, vaos);
  const GLuint bufs[] = {quadVbo, instanceVbo, shadowVbo, particleVbo, lineVbo, uiVbo, uiEbo};
  glDeleteBuffers(7, bufs);
  glDeleteTextures(1, &textureArray);
  glDeleteTextures(1, &atlasTexture);
  for (Program* p : {&meshProg, &meshCutoutProg, &skyProg, &shadowProg, &particleProg, &lineProg, &uiProg})
    p->destroy();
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

void Renderer::Impl::setSceneUniforms(Program& p, const DrawList& list, const Camera& cam,
                                      const glm::mat4& viewProj) {
  p.set("uViewProj", viewProj);
  p.set("uCameraPos", cam.position);
  const Fog& f = list.fog;
  p.set("uFog", glm::vec4(static_cast<float>(f.mode), f.start, f.end, f.density));
  p.set("uFogColor", glm::vec3(f.color));
}

void Renderer::Impl::drawSky(const DrawList& list, const glm::mat4& viewProj) {
  const Sky& s = list.sky;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // only where nothing was drawn: the depth there is still 1
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  skyProg.use();
  skyProg.set("uInvViewProj", glm::inverse(viewProj));
  skyProg.set("uTop", glm::vec3(s.top));
  skyProg.set("uHorizon", glm::vec3(s.horizon));
  skyProg.set("uBottom", glm::vec3(s.bottom));
  const glm::vec3 sunDir =
      glm::length(s.sunDirection) > 1e-6f ? glm::normalize(s.sunDirection) : glm::vec3(0, 1, 0);
  skyProg.set("uSunDir", sunDir);
  skyProg.set("uSunColor", glm::vec3(s.sunColor));
  skyProg.set("uSunSize", s.sunSize);
  skyProg.set("uStars", std::clamp(s.stars, 0.0f, 1.0f));
  skyProg.set("uTime", list.time);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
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
  const auto planes = frustumPlanes(viewProj);
  const glm::vec3 camPos = view.camera.position;
  const glm::vec3 camFwd = view.camera.rotation * glm::vec3(0, 0, 1);
  opaqueIdx.clear();
  transparentIdx.clear();
  outlinedIdx.clear();
  meshDepth.assign(list.meshes.size(), 0.0f);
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
    if (m.material.color.w < 0.999f)
      transparentIdx.push_back(i);
    else
      opaqueIdx.push_back(i);
    if (m.material.outline > 0) outlinedIdx.push_back(i);
  }
  stats.instances += static_cast<int>(opaqueIdx.size() + transparentIdx.size());

  // The nearest lights that can reach the view.
  std::vector<const LocalLight*> near;
  for (const LocalLight& l : list.lights)
    if (l.range > 0 && l.intensity > 0 && sphereVisible(planes, l.position, l.range)) near.push_back(&l);
  std::sort(near.begin(), near.end(), [&](const LocalLight* a, const LocalLight* b) {
    return glm::distance(a->position, camPos) - a->range < glm::distance(b->position, camPos) - b->range;
  });
  lightCount = std::min<int>(static_cast<int>(near.size()), kMaxLights);
  for (int i = 0; i < lightCount; ++i) {
    const LocalLight& l = *near[static_cast<std::size_t>(i)];
    const float outer = l.spotAngle > 0 ? std::cos(glm::radians(l.spotAngle * 0.5f)) : -2.0f;
    const float inner = l.spotAngle > 0 ? std::cos(glm::radians(l.spotAngle * 0.35f)) : 1.0f;
    const glm::vec3 dir = glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
    lightPos[i] = {l.position, l.range};
    lightColor[i] = {glm::vec3(l.color) * l.intensity, outer};
    lightDir[i] = {dir, inner};
  }
}

void Renderer::Impl::useMeshProgram(Program& p, const DrawList& list, const View& view,
                                    const glm::mat4& viewProj, bool outline) {
  p.use();
  setSceneUniforms(p, list, view.camera, viewProj);
  const glm::vec3 toSun =
      glm::length(list.sun.direction) > 1e-6f ? -glm::normalize(list.sun.direction) : glm::vec3(0, 1, 0);
  p.set("uSunDir", toSun);
  p.set("uSunColor", glm::vec3(list.sun.color) * list.sun.intensity);
  p.set("uAmbient", glm::vec3(list.ambient));
  p.set("uOutlinePass", outline ? 1 : 0);
  p.set("uLightCount", lightCount);
  if (lightCount) {
    glUniform4fv(p.loc("uLightPos"), lightCount, glm::value_ptr(lightPos[0]));
    glUniform4fv(p.loc("uLightColor"), lightCount, glm::value_ptr(lightColor[0]));
    glUniform4fv(p.loc("uLightDir"), lightCount, glm::value_ptr(lightDir[0]));
  }
}

void Renderer::Impl::buildBatches(const DrawList& list, const std::vector<std::size_t>& idx, bool outline) {
  instances.clear();
  batches.clear();
  for (std::size_t i : idx) {
    const MeshInstance& m = list.meshes[i];
    MeshInstanceGpu g = packInstance(m);
    if (outline) g.color = m.material.outlineColor;
    const bool ds = m.material.doubleSided;
    if (batches.empty() || batches.back().mesh != m.mesh || batches.back().doubleSided != ds)
      batches.push_back({m.mesh, ds, instances.size(), 0});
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

  // Grouped by mesh so that each mesh is one instanced draw. Textures with
  // holes go last through the program that may discard: a shader that
  // discards loses the early depth test, which costs dearly in software.
  auto cutout = [&](std::size_t i) { return hasHoles(list.meshes[i].material.texture); };
  std::stable_sort(opaqueIdx.begin(), opaqueIdx.end(), [&](std::size_t a, std::size_t b) {
    const MeshInstance &ma = list.meshes[a], &mb = list.meshes[b];
    if (cutout(a) != cutout(b)) return cutout(b);
    if (ma.mesh != mb.mesh) return ma.mesh < mb.mesh;
    if (ma.material.doubleSided != mb.material.doubleSided) return mb.material.doubleSided;
    return meshDepth[a] < meshDepth[b];  // nearest first, for the early depth test
  });
  const auto firstCutout = std::find_if(opaqueIdx.begin(), opaqueIdx.end(), cutout);
  const std::vector<std::size_t> solid(opaqueIdx.begin(), firstCutout), holed(firstCutout, opaqueIdx.end());
  if (!solid.empty()) {
    useMeshProgram(meshProg, list, view, viewProj, false);
    buildBatches(list, solid, false);
    drawInstances(false);
  }
  if (!holed.empty()) {
    useMeshProgram(meshCutoutProg, list, view, viewProj, false);
    buildBatches(list, holed, false);
    drawInstances(false);
  }
  if (!outlinedIdx.empty()) {
    useMeshProgram(meshProg, list, view, viewProj, true);
    std::stable_sort(outlinedIdx.begin(), outlinedIdx.end(),
                     [&](std::size_t a, std::size_t b) { return list.meshes[a].mesh < list.meshes[b].mesh; });
    buildBatches(list, outlinedIdx, true);
    drawInstances(true);
  }
}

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
  useMeshProgram(meshCutoutProg, list, view, viewProj, false);
  buildBatches(list, transparentIdx, false);
  drawInstances(false);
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
  setSceneUniforms(shadowProg, list, cam, viewProj);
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
  setSceneUniforms(lineProg, list, cam, viewProj);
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

void Renderer::Impl::drawParticles(const DrawList& list, const glm::mat4& viewProj, const Camera& cam) {
  if (list.particles.empty()) return;
  const glm::vec3 fwd = cam.rotation * glm::vec3(0, 0, 1);
  const glm::vec3 right = cam.rotation * glm::vec3(1, 0, 0);
  const glm::vec3 up = cam.rotation * glm::vec3(0, 1, 0);
  const auto planes = frustumPlanes(viewProj);

  order.clear();
  std::vector<float> depth(list.particles.size());
  for (std::size_t i = 0; i < list.particles.size(); ++i) {
    const Particle& p = list.particles[i];
    const float reach = p.size + glm::length(p.velocity) * p.stretch;
    if (!sphereVisible(planes, p.position, reach)) continue;
    depth[i] = glm::dot(p.position - cam.position, fwd);
    order.push_back(i);
  }
  // Blended particles farthest first, then the additive ones (order-free).
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const bool aa = list.particles[a].additive, ab = list.particles[b].additive;
    if (aa != ab) return ab;
    return depth[a] > depth[b];
  });
  particleData.clear();
  std::size_t firstAdditive = order.size();
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Particle& p = list.particles[order[k]];
    if (p.additive && firstAdditive == order.size()) firstAdditive = k;
    particleData.push_back({{p.position, p.size},
                            p.color,
                            {p.velocity, p.stretch},
                            {p.rotation, static_cast<float>(p.shape), 0, 0}});
  }
  stats.particles += static_cast<int>(particleData.size());
  if (particleData.empty()) return;
  upload(GL_ARRAY_BUFFER, particleVbo, particleData, particleCap);

  particleProg.use();
  setSceneUniforms(particleProg, list, cam, viewProj);
  particleProg.set("uCamRight", right);
  particleProg.set("uCamUp", up);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBindVertexArray(particleVao);
  auto drawRange = [&](std::size_t first, std::size_t count) {
    if (!count) return;
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    setInstanceAttribs(sizeof(ParticleGpu), first * sizeof(ParticleGpu), 1, {4, 4, 4, 4});
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    ++stats.drawCalls;
  };
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  drawRange(0, firstAdditive);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  drawRange(firstAdditive, particleData.size() - firstAdditive);
  glDepthMask(GL_TRUE);
}

void Renderer::Impl::renderView(const DrawList& list, const View& view, GLuint fbo, glm::ivec2 targetSize) {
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
  glDepthMask(GL_TRUE);
  if (view.clear == ClearMode::SolidColor) {
    glClearColor(view.clearColor.x, view.clearColor.y, view.clearColor.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  const glm::mat4 viewProj = view.camera.projection(aspect) * view.camera.view();
  // The sky goes after the opaque meshes: the depth test then spares it
  // every pixel they already cover.
  prepareMeshes(list, view, viewProj);
  drawOpaqueMeshes(list, view, viewProj);
  if (view.clear == ClearMode::Sky) drawSky(list, viewProj);
  drawShadows(list, viewProj, view.camera);
  drawLines(list, viewProj, view.camera);
  drawBlendedMeshes(list, view, viewProj);
  if (view.particles) drawParticles(list, viewProj, view.camera);
  glDisable(GL_SCISSOR_TEST);
}

// ---- interface --------------------------------------------------------------

void Renderer::Impl::addUiQuad(const UiQuad& q) {
  if (q.rect.w <= 0 || q.rect.h <= 0 || q.color.w <= 0.0f) return;
  const glm::vec2 half(q.rect.w * 0.5f, q.rect.h * 0.5f);
  const glm::vec2 centre(q.rect.x + half.x, q.rect.y + half.y);
  const glm::vec2 pivot(q.rect.x + q.pivot.x * q.rect.w, q.rect.y + q.pivot.y * q.rect.h);
  const float c = std::cos(q.rotation), s = std::sin(q.rotation);

  float source = 0, layer = 0;
  if (q.renderTarget >= 0 && targets.count(q.renderTarget))
    source = 3;
  else if (q.texture != TextureKind::None)
    source = 2, layer = static_cast<float>(q.texture);

  glm::vec4 fill(0.0f);
  glm::vec2 fillCentre(0.0f);
  if (q.fill != FillMethod::None) {
    constexpr float kPi = 3.14159265f;
    const float amount = std::clamp(q.fillAmount, 0.0f, 1.0f);
    const int origin = q.fillOrigin;
    const float dir = q.fillClockwise ? 1.0f : -1.0f;
    switch (q.fill) {
      case FillMethod::None:
        break;
      case FillMethod::Horizontal:
      case FillMethod::Vertical:
        fill = {q.fill == FillMethod::Horizontal ? 1.0f : 2.0f, amount, origin == 1 ? 1.0f : 0.0f, 0};
        break;
      case FillMethod::Radial90: {
        // Corner and the direction pointing into the rect from it (y up).
        static const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        static const float inward[4] = {0.25f * kPi, -0.25f * kPi, -0.75f * kPi, 0.75f * kPi};
        const int o = std::clamp(origin, 0, 3);
        fillCentre = corners[o];
        fill = {3, amount, inward[o] + dir * 0.25f * kPi, dir};
        break;
      }
      case FillMethod::Radial180: {
        static const glm::vec2 edges[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
        static const float inward[4] = {0.5f * kPi, 0.0f, -0.5f * kPi, kPi};
        const int o = std::clamp(origin, 0, 3);
        fillCentre = edges[o];
        fill = {4, amount, inward[o] + dir * 0.5f * kPi, dir};
        break;
      }
      case FillMethod::Radial360: {
        static const float start[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
        fill = {5, amount, start[std::clamp(origin, 0, 3)], dir};
        break;
      }
    }
    if (amount <= 0.0f) return;
  }

  const glm::vec2 corners[4] = {{q.rect.x, q.rect.y},
                                {q.rect.x + q.rect.w, q.rect.y},
                                {q.rect.x + q.rect.w, q.rect.y + q.rect.h},
                                {q.rect.x, q.rect.y + q.rect.h}};
  const glm::vec2 uvs[4] = {{q.uv.x, q.uv.y},
                            {q.uv.x + q.uv.w, q.uv.y},
                            {q.uv.x + q.uv.w, q.uv.y + q.uv.h},
                            {q.uv.x, q.uv.y + q.uv.h}};
  for (int i = 0; i < 4; ++i) {
    UiVertex v{};
    const glm::vec2 d = corners[i] - pivot;
    // Counter-clockwise on a y-down screen.
    v.pos = pivot + glm::vec2(d.x * c + d.y * s, -d.x * s + d.y * c);
    glm::vec2 uv = uvs[i];
    if (source == 3) uv.y = 1.0f - uv.y;  // render targets are stored bottom row first
    v.uv = uv;
    v.local = corners[i] - centre;
    v.color[0] = toByte(q.color.x), v.color[1] = toByte(q.color.y);
    v.color[2] = toByte(q.color.z), v.color[3] = toByte(q.color.w);
    v.border[0] = toByte(q.borderColor.x), v.border[1] = toByte(q.borderColor.y);
    v.border[2] = toByte(q.borderColor.z), v.border[3] = toByte(q.borderColor.w);
    v.shape = {half, q.cornerRadius, static_cast<float>(q.shape)};
    v.mode = {source, layer, q.borderWidth, q.ringWidth};
    v.fill = fill;
    v.fillCentre = fillCentre;
    uiData.push_back(v);
  }
  ++stats.uiQuads;
}

void Renderer::Impl::addUiText(const UiText& t) {
  if (t.text.empty() || t.color.w <= 0.0f) return;
  const Font& f = font(t.style.bold, t.style.italic);
  const TextLayout layout = layoutText(f, &atlas, t.text, t.box, t.style);
  auto emit = [&](glm::vec2 offset, const Color& col) {
    for (const GlyphQuad& g : layout.quads) {
      const glm::vec2 p0(g.rect.x + offset.x, g.rect.y + offset.y);
      const glm::vec2 p1 = p0 + glm::vec2(g.rect.w, g.rect.h);
      const glm::vec2 pos[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
      const glm::vec2 uv[4] = {g.uv0, {g.uv1.x, g.uv0.y}, g.uv1, {g.uv0.x, g.uv1.y}};
      for (int i = 0; i < 4; ++i) {
        UiVertex v{};
        v.pos = pos[i];
        v.uv = uv[i];
        v.color[0] = toByte(col.x), v.color[1] = toByte(col.y);
        v.color[2] = toByte(col.z), v.color[3] = toByte(col.w);
        v.mode = {1, 0, 0, 0};
        uiData.push_back(v);
      }
      ++stats.uiQuads;
    }
  };
  if (t.shadowOffset != glm::vec2(0.0f)) emit(t.shadowOffset, t.shadowColor);
  emit(glm::vec2(0.0f), t.color);
}

void Renderer::Impl::drawUi(const DrawList& list, glm::ivec2 size) {
  if (list.ui.empty()) return;
  // Batches split where the clip rect or the shown render target changes.
  struct UiBatch {
    std::size_t firstQuad, quadCount;
    bool clip;
    Rect clipRect;
    int target;
  };
  std::vector<UiBatch> uiBatches;
  uiData.clear();
  for (const UiElement& e : list.ui) {
    const std::size_t before = uiData.size() / 4;
    int target = -1;
    if (const auto* q = std::get_if<UiQuad>(&e.item)) {
      addUiQuad(*q);
      if (q->renderTarget >= 0 && targets.count(q->renderTarget)) target = q->renderTarget;
    } else {
      addUiText(std::get<UiText>(e.item));
    }
    const std::size_t added = uiData.size() / 4 - before;
    if (!added) continue;
    const bool sameClip =
        !uiBatches.empty() && uiBatches.back().clip == e.clip &&
        (!e.clip ||
         (uiBatches.back().clipRect.x == e.clipRect.x && uiBatches.back().clipRect.y == e.clipRect.y &&
          uiBatches.back().clipRect.w == e.clipRect.w && uiBatches.back().clipRect.h == e.clipRect.h));
    const bool sameTarget = !uiBatches.empty() && (target < 0 || uiBatches.back().target == target);
    if (sameClip && sameTarget) {
      uiBatches.back().quadCount += added;
      if (target >= 0) uiBatches.back().target = target;
    } else {
      uiBatches.push_back({before, added, e.clip, e.clipRect, target});
    }
  }
  if (uiData.empty()) return;

  if (atlas.dirty()) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int y0 = atlas.dirtyBegin(), rows = atlas.dirtyEnd() - atlas.dirtyBegin();
    glTexSubImage2D(
        GL_TEXTURE_2D, 0, 0, y0, atlas.size(), rows, GL_RED, GL_UNSIGNED_BYTE,
        atlas.pixels().data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(atlas.size()));
    atlas.markClean();
  }

  const std::size_t quads = uiData.size() / 4;
  std::vector<std::uint32_t> indices;
  if (quads * 6 * sizeof(std::uint32_t) > uiIndexCap) {
    indices.reserve(quads * 6);
    for (std::uint32_t i = 0; i < quads; ++i)
      indices.insert(indices.end(), {4 * i, 4 * i + 1, 4 * i + 2, 4 * i, 4 * i + 2, 4 * i + 3});
  }
  glBindVertexArray(uiVao);
  upload(GL_ARRAY_BUFFER, uiVbo, uiData, uiCap);
  if (!indices.empty()) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
    uiIndexCap = indices.size() * sizeof(std::uint32_t);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndexCap), indices.data(),
                 GL_STATIC_DRAW);
  }

  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  uiProg.use();
  uiProg.set("uScreen", glm::vec2(size));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, textureArray);
  for (const UiBatch& b : uiBatches) {
    if (b.clip) {
      const int cx = static_cast<int>(std::floor(b.clipRect.x));
      const int cw = std::max(0, static_cast<int>(std::ceil(b.clipRect.x + b.clipRect.w)) - cx);
      const int ch = std::max(0, static_cast<int>(std::ceil(b.clipRect.h)));
      const int cy = size.y - static_cast<int>(std::floor(b.clipRect.y)) - ch;
      glEnable(GL_SCISSOR_TEST);
      glScissor(cx, cy, cw, ch);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (b.target >= 0) {
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, targets[b.target].color);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(b.firstQuad * 6 * sizeof(std::uint32_t)));
    ++stats.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
}

// ---------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
  impl_->init();
  for (int p = 0; p < kPrimitiveCount; ++p)
    replaceMesh(static_cast<MeshId>(p), buildPrimitive(static_cast<Primitive>(p)));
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

void Renderer::render(const DrawList& list, glm::ivec2 size) {
  Impl& r = *impl_;
  r.stats = {};
  size = glm::max(size, glm::ivec2(1));
  r.atlas.beginFrame();
  r.ensureTarget(r.frame, size);

  glBindFramebuffer(GL_FRAMEBUFFER, r.frame.fbo);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  // The view matrix mirrors Z (see Camera::view), so outward faces wind clockwise.
  glFrontFace(GL_CW);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Views into render targets first, so the interface can show them this frame.
  for (int pass = 0; pass < 2; ++pass) {
    for (const View& v : list.views) {
      if ((v.target >= 0) != (pass == 0)) continue;
      if (v.target >= 0) {
        RenderTarget& t = r.targets[v.target];
        r.ensureTarget(t, v.targetSize);
        r.renderView(list, v, t.fbo, t.size);
      } else {
        r.renderView(list, v, r.frame.fbo, size);
      }
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, r.frame.fbo);
  r.drawUi(list, size);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, r.frame.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
}

Image Renderer::capture() const {
  const RenderTarget& f = impl_->frame;
  Image img(f.size.x, f.size.y);
  if (!f.fbo) return img;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, f.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, f.size.x, f.size.y, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  img.flipVertical();
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

const RenderStats& Renderer::stats() const { return impl_->stats; }

const Font& Renderer::font(bool bold, bool italic) const { return impl_->font(bold, italic); }

std::string Renderer::describeContext() const {
  auto str = [](GLenum e) {
    const auto* s = reinterpret_cast<const char*>(glGetString(e));
    return std::string(s ? s : "?");
  };
  return "OpenGL " + str(GL_VERSION) + " / " + str(GL_RENDERER);
}

}  // namespace at::gfx
