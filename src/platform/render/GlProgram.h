#pragma once
// The renderer's small OpenGL helpers, shared by its passes: a shader program
// with cached uniform locations, buffer streaming and instanced attributes,
// and the uniforms every lit or fogged program takes.
#include "platform/render/DrawList.h"
#include "platform/render/GL.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace at::gfx {

class Program {
 public:
  // Compiles and links; throws std::runtime_error with the driver's log.
  void build(const char* name, const char* vs, const char* fs, const char* defines = "");
  void destroy();
  void use() const { glUseProgram(id_); }
  GLint loc(const char* name);
  void set(const char* n, int v);
  void set(const char* n, float v);
  void set(const char* n, glm::vec2 v);
  void set(const char* n, glm::vec3 v);
  void set(const char* n, glm::vec4 v);
  void set(const char* n, const glm::mat4& m);

 private:
  GLuint id_ = 0;
  std::map<std::string, GLint, std::less<>> cache_;
};

// The "#define NAME 1" lines of a program built in variants: one for each
// flag of `flags` that is set in `variant`.
using VariantFlag = std::pair<unsigned, const char*>;
std::string variantDefines(unsigned variant, std::span<const VariantFlag> flags);

// Camera, projection and fog, the uniforms of every program drawn in a view.
void setSceneUniforms(Program& p, const Fog& fog, glm::vec3 cameraPos, const glm::mat4& viewProj);

// Float attributes read once per instance, from `firstLocation` on, each of
// the given width, packed from `offset` with `stride`.
void setInstanceAttribs(GLsizei stride, std::size_t offset, GLuint firstLocation,
                        std::initializer_list<int> widths);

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

}  // namespace at::gfx
