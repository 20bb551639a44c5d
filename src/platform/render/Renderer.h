#pragma once
// Draws a DrawList with OpenGL 3.3 core / OpenGL ES 3.0. The world is drawn
// into framebuffers of the renderer's own; the frame is then finished in the
// window's back buffer where it can be (a copy of every pixel costs a
// software rasteriser dearly), else in an offscreen frame copied to the window.
#include "platform/render/DrawList.h"
#include "platform/render/Image.h"

#include <memory>
#include <string>

namespace at::gfx {

// How the world is drawn under the interface (the interface is always
// drawn at the window's full resolution):
//   Standard  at the window's resolution;
//   Smooth    antialiased (4 samples a pixel), dearer to draw;
//   Fast      at 70 % of the window's resolution, scaled up, for slow machines.
enum class RenderQuality { Standard, Smooth, Fast };

// The parts of a frame, for timing them (see Renderer::setTimingPasses).
enum class RenderPass { Clear, Targets, Opaque, Sky, Shadows, Lines, Blended, Particles, Interface, Present };
inline constexpr int kRenderPassCount = 10;
const char* renderPassName(RenderPass p);

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;  // mesh instances drawn (after culling)
  int culled = 0;     // mesh instances outside every frustum
  int particles = 0;
  int uiQuads = 0;
  // Processor time of the calling thread in each pass, when timed. With
  // LP_NUM_THREADS=0 Mesa's software rasteriser works in that thread, so
  // this is all the pass costs.
  double passMs[kRenderPassCount] = {};
};

class Renderer {
 public:
  // Needs a current OpenGL context. Throws std::runtime_error with the reason
  // (shader log, missing font, incomplete framebuffer).
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  MeshId addMesh(const MeshData& mesh);
  // Replaces the geometry of an added mesh (not of a primitive).
  void replaceMesh(MeshId id, const MeshData& mesh);
  bool hasMesh(MeshId id) const;

  // Draws one frame of `size` pixels into an offscreen frame and copies it to
  // the default framebuffer (the window). Swapping buffers is the window's job.
  void render(const DrawList& list, glm::ivec2 size);
  // Draws one frame for the window, whose drawable is `drawableSize` pixels:
  // a scene target (Smooth, Fast) is resolved or scaled straight into the
  // window's back buffer and the interface drawn over it there. At Standard
  // quality, or where the window's framebuffer cannot take it (see
  // WindowFramebuffer.h), this is render().
  void renderToWindow(const DrawList& list, glm::ivec2 drawableSize);
  void setQuality(RenderQuality q) { quality_ = q; }
  // Finishes each pass before the next to time it (benchmarks only: it
  // stops the passes from overlapping).
  void setTimingPasses(bool on);
  RenderQuality quality() const { return quality_; }
  // The last frame, top row first, opaque. A frame drawn into the window is
  // read from its back buffer, which the swap leaves undefined: capture
  // before swapping.
  Image capture() const;
  // Whether the last frame went straight into the window.
  bool drewIntoWindow() const;

  const RenderStats& stats() const;
  const Font& font(bool bold = false, bool italic = false) const;
  // "OpenGL 4.5 (Core Profile) Mesa ... / llvmpipe"
  std::string describeContext() const;

 private:
  struct Impl;
  void drawFrame(const DrawList& list, glm::ivec2 size, bool intoWindow);
  std::unique_ptr<Impl> impl_;
  RenderQuality quality_ = RenderQuality::Standard;
};

}  // namespace at::gfx
