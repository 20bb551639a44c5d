#pragma once
// The interface over every view: quads (plain, rounded, elliptic, rings,
// triangles, colour-picker fields, filled gauges, textures and render-target
// pictures) and text from the glyph atlas, in the draw list's order, in
// window pixels, blended, without depth.
#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayoutCache.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace at::gfx {

class UiPass {
 public:
  // Needs a current context. Throws std::runtime_error when a shader does
  // not build or the default font is missing.
  void init();
  void destroy();
  const Font& font(bool bold, bool italic) const { return *fonts_[(bold ? 1 : 0) + (italic ? 2 : 0)]; }
  // Glyphs start over each frame (see GlyphAtlas).
  void beginFrame() {
    atlas_.beginFrame();
    layouts_.beginFrame(atlas_);
  }
  // Draws over the bound framebuffer of `size` pixels. `textures` is the
  // array of procedural textures; `targetTexture` gives the colour texture of
  // a render target (0: there is none).
  void draw(const DrawList& list, glm::ivec2 size, GLuint textures,
            const std::function<GLuint(int)>& targetTexture, RenderStats& stats);

  // The screen or clip area a quad must reach to change a pixel (window
  // pixels, y down): what the scissor lets through.
  struct Area {
    float x0, y0, x1, y1;
  };

 private:
  struct Vertex {
    glm::vec2 pos, uv, local;
    std::uint8_t color[4];
    std::uint8_t border[4];
    glm::vec4 shape, mode, fill;
    glm::vec2 fillCentre;
  };
  void addQuad(const UiQuad& q, bool fromTarget, const Area& visible, RenderStats& stats);
  void addText(const UiText& t, const Area& visible, RenderStats& stats);

  // The interface program in variants (see kUiFragment): the software
  // rasteriser shades every side of a branch, so each quad is drawn by a
  // program holding only its source, shape, border and fill. A variant is a
  // set of the bits below, built when first needed.
  enum Variant : unsigned {
    kTextured = 1u << 0,
    kTarget = 1u << 1,
    kRounded = 1u << 2,
    kEllipse = 1u << 3,
    kTriangle = 1u << 4,
    kField = 1u << 5,
    kBorder = 1u << 6,
    kFillLinear = 1u << 7,
    kFillRadial = 1u << 8,
    kText = 1u << 9,
  };
  static unsigned variantOf(const UiQuad& q, bool fromTarget);
  Program& program(unsigned variant);
  std::map<unsigned, Program> programs_;
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, atlasTexture_ = 0;
  std::size_t capacity_ = 0, indexCapacity_ = 0;
  std::unique_ptr<Font> fonts_[4];  // regular, bold, oblique, bold oblique
  GlyphAtlas atlas_{1024};
  TextLayoutCache layouts_;
  std::vector<Vertex> data_;  // scratch, kept to avoid reallocating every frame
};

}  // namespace at::gfx
