#pragma once
// The interface over every view: quads (plain, rounded, elliptic, rings,
// triangles, colour-picker fields, filled gauges, textures and render-target
// pictures) and text from the glyph atlas, in the draw list's order, in
// window pixels, blended, without depth.
#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Renderer.h"

#include <functional>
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
  void beginFrame() { atlas_.beginFrame(); }
  // Draws over the bound framebuffer of `size` pixels. `textures` is the
  // array of procedural textures; `targetTexture` gives the colour texture of
  // a render target (0: there is none).
  void draw(const DrawList& list, glm::ivec2 size, GLuint textures,
            const std::function<GLuint(int)>& targetTexture, RenderStats& stats);

 private:
  struct Vertex {
    glm::vec2 pos, uv, local;
    std::uint8_t color[4];
    std::uint8_t border[4];
    glm::vec4 shape, mode, fill;
    glm::vec2 fillCentre;
  };
  void addQuad(const UiQuad& q, bool fromTarget, RenderStats& stats);
  void addText(const UiText& t, RenderStats& stats);

  // The interface program in three forms: the software rasteriser works
  // every side of a branch, so glyphs and plain panels (flat colour, square
  // or rounded, no border, no fill) get programs of their own.
  enum class Form { General, Plain, Text };
  static Form formOf(const UiQuad& q, bool fromTarget);
  Program program_, plainProgram_, textProgram_;
  Program& program(Form f);
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, atlasTexture_ = 0;
  std::size_t capacity_ = 0, indexCapacity_ = 0;
  std::unique_ptr<Font> fonts_[4];  // regular, bold, oblique, bold oblique
  GlyphAtlas atlas_{1024};
  std::vector<Vertex> data_;  // scratch, kept to avoid reallocating every frame
};

}  // namespace at::gfx
