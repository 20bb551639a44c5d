/*
 * Builds shader programs and feeds them uniforms and per-instance attributes. Program::build puts
 * a dialect header in front of both stages, compiles and links them, and throws with the driver's
 * log when a step fails. The set overloads find their uniform through loc, which asks the driver
 * once per name and then answers from a cache. A GL context must be current before the first
 * build.
 */
#include "platform/render/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include <stdexcept>
#include <string_view>

namespace at::gfx {

namespace {

bool contextIsEs() {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v && std::string_view(v).find("OpenGL ES") != std::string_view::npos;
}

GLuint compileShader(GLenum type, const char* body, const char* name, const char* defines) {
  // Asked once, at the first compile, and kept for the rest of the process; later programs get the
  // same header.
  static const bool es = contextIsEs();
  const GLuint s = glCreateShader(type);
  // The header leads because #version must come before other code, and the defines precede the
  // body so that its #if tests see them.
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

}  // namespace

void Program::build(const char* name, const char* vs, const char* fs, const char* defines) {
  const GLuint v = compileShader(GL_VERTEX_SHADER, vs, name, defines);
  const GLuint f = compileShader(GL_FRAGMENT_SHADER, fs, name, defines);
  id_ = glCreateProgram();
  glAttachShader(id_, v);
  glAttachShader(id_, f);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here; the driver frees them once the program
  // goes.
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

void Program::destroy() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
}

GLint Program::loc(const char* name) {
  auto it = cache_.find(name);
  // The map compares without building a std::string, so a hit allocates nothing. A name the
  // program lacks is cached as -1, which glUniform calls silently ignore.
  if (it != cache_.end()) return it->second;
  const GLint l = glGetUniformLocation(id_, name);
  cache_.emplace(name, l);
  return l;
}

// glUniform calls write to the bound program while loc asks id_, so use() must come before any
// set.
void Program::set(const char* n, int v) { glUniform1i(loc(n), v); }
void Program::set(const char* n, float v) { glUniform1f(loc(n), v); }
void Program::set(const char* n, glm::vec2 v) { glUniform2fv(loc(n), 1, glm::value_ptr(v)); }
void Program::set(const char* n, glm::vec3 v) { glUniform3fv(loc(n), 1, glm::value_ptr(v)); }
void Program::set(const char* n, glm::vec4 v) { glUniform4fv(loc(n), 1, glm::value_ptr(v)); }
void Program::set(const char* n, const glm::mat4& m) {
  glUniformMatrix4fv(loc(n), 1, GL_FALSE, glm::value_ptr(m));
}

// Lines follow the order of the flags: with bits 1, 2 and 4 named A, B and C, variant 5 defines A
// and C.
std::string variantDefines(unsigned variant, std::span<const VariantFlag> flags) {
  std::string defines;
  for (const auto& [bit, name] : flags)
    if (variant & bit) defines += std::string("#define ") + name + " 1\n";
  return defines;
}

void setSceneUniforms(Program& p, const Fog& f, glm::vec3 cameraPos, const glm::mat4& viewProj) {
  p.set("uViewProj", viewProj);
  p.set("uCameraPos", cameraPos);
  p.set("uFog", glm::vec4(static_cast<float>(f.mode), f.start, f.end, f.density));
  p.set("uFogColor", glm::vec3(f.color));
}

void setInstanceAttribs(GLsizei stride, std::size_t offset, GLuint firstLocation,
                        std::initializer_list<int> widths) {
  GLuint loc = firstLocation;
  std::size_t off = offset;
  for (int w : widths) {
    glEnableVertexAttribArray(loc);
    // Reads from the buffer bound to GL_ARRAY_BUFFER at this moment. Widths {4, 3} from offset 0
    // start at bytes 0 and 16.
    glVertexAttribPointer(loc, w, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(off));
    glVertexAttribDivisor(loc, 1);
    off += static_cast<std::size_t>(w) * sizeof(float);
    ++loc;
  }
}

}  // namespace at::gfx
