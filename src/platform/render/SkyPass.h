#pragma once
// The sky of one view, drawn after the opaque meshes where nothing covers the
// screen. Most of its pixels only interpolate a colour: the gradient comes
// from a dome of directions (SkyDome.h), the sun is drawn only in a cap
// around it and the stars only above the horizon at night. An orthographic
// view, which sees one direction everywhere, keeps the screen-wide program.
#include "platform/render/DrawList.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkyDome.h"

namespace at::gfx {

class SkyPass {
 public:
  void init();  // needs a current context
  void destroy();
  void draw(const DrawList& list, const Camera& cam, const glm::mat4& viewProj, RenderStats& stats);

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0, split = 0;  // indices, and where the second part starts
  };
  static void upload(Mesh& m, const SkyMesh& data);
  void drawScreenWide(const DrawList& list, const glm::mat4& viewProj, RenderStats& stats);
  // `radius` is the dome's; the cap lies on it.
  void drawSun(const Sky& s, const Camera& cam, float radius, const glm::mat4& viewProj,
               const glm::mat4& skyViewProj, RenderStats& stats);

  Program screenWide_, dome_, domeStars_, sunGlow_, sunDisc_;
  GLuint emptyVao_ = 0;
  Mesh domeMesh_, sunCap_;
  float sunCapSize_ = -1;  // the disc size the cap was built for
};

}  // namespace at::gfx
