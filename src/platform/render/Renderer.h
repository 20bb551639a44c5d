#pragma once
// Draws a DrawList with OpenGL 3.3 core / OpenGL ES 3.0. The frame is drawn
// into an offscreen target first, so it can be read back at any time (for
// screenshots) and then copied to the window.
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

  // Draws one frame of `size` pixels and copies it to the default framebuffer
  // (the window). Swapping buffers is the window's job.
  void render(const DrawList& list, glm::ivec2 size);
  void setQuality(RenderQuality q) { quality_ = q; }
  // Finishes each pass before the next to time it (benchmarks only: it
  // stops the passes from overlapping).
  void setTimingPasses(bool on);
  RenderQuality quality() const { return quality_; }
  // The last frame, top row first, opaque.
  Image capture() const;

  const RenderStats& stats() const;
  const Font& font(bool bold = false, bool italic = false) const;
  // "OpenGL 4.5 (Core Profile) Mesa ... / llvmpipe"
  std::string describeContext() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderQuality quality_ = RenderQuality::Standard;
};

}  // namespace at::gfx
