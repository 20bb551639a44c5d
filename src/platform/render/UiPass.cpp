/*
 * Draws the interface elements of a draw list over the frame, in list order. draw() has addQuad()
 * and addText() append four vertices per visible quad to one shared array, and groups neighbours
 * with the same clip, render target and shader variant into batches. It then uploads changed glyph
 * rows, vertices and, when needed, indices, and issues one call per batch. Shader variants are
 * built on first use and kept. init() must run first, with a current OpenGL context.
 */
#include "platform/render/UiPass.h"

#include "platform/render/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace at::gfx {

namespace {

// Clamping comes first so that the cast cannot wrap: 1.2 gives 255, and 0.5 gives 128.
std::uint8_t toByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The pixels a clip rectangle lets through, rounded outwards (y down).
struct Scissor {
  int x, top, w, h;
};
Scissor scissorOf(const Rect& clip) {
  const int x = static_cast<int>(std::floor(clip.x));
  // glScissor() rejects negative sizes, so an inverted rectangle becomes an empty one.
  const int w = std::max(0, static_cast<int>(std::ceil(clip.x + clip.w)) - x);
  const int h = std::max(0, static_cast<int>(std::ceil(clip.h)));
  return {x, static_cast<int>(std::floor(clip.y)), w, h};
}

// Whether a quad's corners enclose any of the area: a quad wholly beside it
// (a list scrolled away, a panel slid off the screen) changes no pixel.
bool reaches(const glm::vec2 (&pos)[4], const UiPass::Area& a) {
  // Tests the bounding box, so a rotated quad near a corner of the area may be kept although it
  // misses it; that costs a little drawing but loses nothing. Touching an edge does not count as
  // reaching.
  glm::vec2 lo = pos[0], hi = pos[0];
  for (const glm::vec2& p : pos) lo = glm::min(lo, p), hi = glm::max(hi, p);
  return hi.x > a.x0 && lo.x < a.x1 && hi.y > a.y0 && lo.y < a.y1;
}

}  // namespace

void UiPass::init() {
  // The HUD's usual pieces are built now; the rest when first shown.
  for (unsigned v : std::initializer_list<unsigned>{kText, kRounded, kEllipse, kRounded | kBorder, kTarget})
    program(v);
  // Bit 0 of i is the first argument and bit 1 the second, so the four fonts cover each
  // combination.
  for (int i = 0; i < 4; ++i) fonts_[i] = Font::loadDefault(i & 1, i & 2);

  glGenTextures(1, &atlasTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // Atlas rows are one byte per texel and packed tightly; the default alignment of 4 would misread
  // widths that are not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.size(), atlas_.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas_.pixels().data());
  atlas_.markClean();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  // The vertex array records the attribute pointers, the vertex buffer each one reads and the
  // index buffer bound below, so it has to be bound before them and released last.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
  capacity_ = 64;
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  auto attr = [&](GLuint loc, int n, GLenum type, bool norm, std::size_t off) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, type, norm ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(off));
  };
  attr(0, 2, GL_FLOAT, false, offsetof(Vertex, pos));
  attr(1, 2, GL_FLOAT, false, offsetof(Vertex, uv));
  attr(2, 2, GL_FLOAT, false, offsetof(Vertex, local));
  // Colours travel as four bytes and reach the shader as 0..1 again, undoing toByte().
  attr(3, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, color));
  attr(4, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, border));
  attr(5, 4, GL_FLOAT, false, offsetof(Vertex, shape));
  attr(6, 4, GL_FLOAT, false, offsetof(Vertex, mode));
  attr(7, 4, GL_FLOAT, false, offsetof(Vertex, fill));
  attr(8, 2, GL_FLOAT, false, offsetof(Vertex, fillCentre));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBindVertexArray(0);
}

void UiPass::destroy() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  const GLuint bufs[] = {vbo_, ebo_};
  // OpenGL ignores zero names here, so no check is needed.
  glDeleteBuffers(2, bufs);
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
  vao_ = vbo_ = ebo_ = atlasTexture_ = 0;
  for (auto& [variant, p] : programs_) p.destroy();
  programs_.clear();
}

// Picks the shader pieces a quad needs. A render target wins over a texture, the same order
// addQuad() uses for its source, and the two must agree. Shapes that share a piece, such as
// Ellipse and Ring, are told apart by the shape number in the vertex. A rounded panel with a
// border and a vertical fill gives kRounded | kBorder | kFillLinear.
unsigned UiPass::variantOf(const UiQuad& q, bool fromTarget) {
  unsigned v = 0;
  if (fromTarget)
    v |= kTarget;
  else if (q.texture != TextureKind::None)
    v |= kTextured;
  switch (q.shape) {
    case UiShape::Rect:
      break;
    case UiShape::RoundedRect:
      v |= kRounded;
      break;
    case UiShape::Ellipse:
    case UiShape::Ring:
      v |= kEllipse;
      break;
    case UiShape::Triangle:
      v |= kTriangle;
      break;
    case UiShape::HueBar:
    case UiShape::SatValue:
      v |= kField;
      break;
  }
  if (q.borderWidth > 0.0f) v |= kBorder;
  if (q.fill == FillMethod::Horizontal || q.fill == FillMethod::Vertical)
    v |= kFillLinear;
  else if (q.fill != FillMethod::None)
    v |= kFillRadial;
  return v;
}

// Returns the program of a variant, building it on the first request. Only a fresh build leaves it
// in use, so callers must call use() themselves.
Program& UiPass::program(unsigned variant) {
  auto it = programs_.find(variant);
  if (it != programs_.end()) return it->second;
  static constexpr VariantFlag kDefines[] = {
      {kTextured, "AT_UI_TEXTURED"}, {kTarget, "AT_UI_TARGET"},          {kRounded, "AT_UI_ROUNDED"},
      {kEllipse, "AT_UI_ELLIPSE"},   {kTriangle, "AT_UI_TRIANGLE"},      {kField, "AT_UI_FIELD"},
      {kBorder, "AT_UI_BORDER"},     {kFillLinear, "AT_UI_FILL_LINEAR"}, {kFillRadial, "AT_UI_FILL_RADIAL"},
      {kText, "AT_UI_TEXT"}};
  const std::string defines = variantDefines(variant, kDefines);
  Program p;
  p.build(("interface " + std::to_string(variant)).c_str(), shaders::kUiVertex, shaders::kUiFragment,
          defines.c_str());
  p.use();
  // These are the texture units draw() binds: glyph atlas, texture array, render target.
  p.set("uAtlas", 0);
  p.set("uTextures", 1);
  p.set("uTarget", 2);
  return programs_.emplace(variant, std::move(p)).first->second;
}

// Appends one quad, or nothing if it is empty, fully transparent, filled to 0 or outside
// `visible`. Callers learn which by comparing the vertex count before and after.
void UiPass::addQuad(const UiQuad& q, bool fromTarget, const Area& visible, RenderStats& stats) {
  // An outline has a clear inside and a visible border.
  const bool border = q.borderWidth > 0.0f && q.borderColor.w > 0.0f;
  if (q.rect.w <= 0 || q.rect.h <= 0 || (q.color.w <= 0.0f && !border)) return;
  const glm::vec2 half(q.rect.w * 0.5f, q.rect.h * 0.5f);
  const glm::vec2 centre(q.rect.x + half.x, q.rect.y + half.y);
  const glm::vec2 pivot(q.rect.x + q.pivot.x * q.rect.w, q.rect.y + q.pivot.y * q.rect.h);
  const float c = std::cos(q.rotation), s = std::sin(q.rotation);

  // The source number tells the shader where the colour comes from: 0 plain, 2 a layer of the
  // texture array, 3 a render target; addText() writes 1. The layer is the TextureKind value, so
  // the array must be in enum order.
  float source = 0, layer = 0;
  if (fromTarget)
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
        // The first number is the fill's mode: 1 and 2 here, 3 to 5 for the radial ones. The third
        // is 1 when the fill starts from the opposite end.
        fill = {q.fill == FillMethod::Horizontal ? 1.0f : 2.0f, amount, origin == 1 ? 1.0f : 0.0f, 0};
        break;
      case FillMethod::Radial90: {
        // Corner and the direction pointing into the rect from it (y up).
        static const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        static const float inward[4] = {0.25f * kPi, -0.25f * kPi, -0.75f * kPi, 0.75f * kPi};
        const int o = std::clamp(origin, 0, 3);
        fillCentre = corners[o];
        // The start angle is a side of the quarter, half its width away from the inward direction.
        // Origin 0 points inward at 45 degrees: clockwise starts at 90, counter-clockwise at 0.
        fill = {3, amount, inward[o] + dir * 0.25f * kPi, dir};
        break;
      }
      case FillMethod::Radial180: {
        static const glm::vec2 edges[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
        static const float inward[4] = {0.5f * kPi, 0.0f, -0.5f * kPi, kPi};
        const int o = std::clamp(origin, 0, 3);
        fillCentre = edges[o];
        // As above with a half turn: origin 0, the bottom edge, points up at 90 degrees, so
        // clockwise starts at 180 and counter-clockwise at 0.
        fill = {4, amount, inward[o] + dir * 0.5f * kPi, dir};
        break;
      }
      case FillMethod::Radial360: {
        static const float start[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
        // The centre stays at (0, 0), the middle of the rect. Origins 0 to 3 start at the bottom,
        // right, top and left.
        fill = {5, amount, start[std::clamp(origin, 0, 3)], dir};
        break;
      }
    }
    // Inside the fill branch on purpose: a quad without a fill ignores its fillAmount.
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
  glm::vec2 pos[4];
  // Rotates about the pivot, not the centre. At 90 degrees a corner 10 to the right of the pivot
  // lands 10 above it.
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 d = corners[i] - pivot;
    // Counter-clockwise on a y-down screen.
    pos[i] = pivot + glm::vec2(d.x * c + d.y * s, -d.x * s + d.y * c);
  }
  if (!reaches(pos, visible)) return;
  for (int i = 0; i < 4; ++i) {
    Vertex v{};
    v.pos = pos[i];
    glm::vec2 uv = uvs[i];
    if (source == 3) uv.y = 1.0f - uv.y;  // render targets are stored bottom row first
    v.uv = uv;
    // Taken before rotation, so the shape is measured in the quad's own axes and turns with it.
    v.local = corners[i] - centre;
    v.color[0] = toByte(q.color.x), v.color[1] = toByte(q.color.y);
    v.color[2] = toByte(q.color.z), v.color[3] = toByte(q.color.w);
    v.border[0] = toByte(q.borderColor.x), v.border[1] = toByte(q.borderColor.y);
    v.border[2] = toByte(q.borderColor.z), v.border[3] = toByte(q.borderColor.w);
    v.shape = {half, q.cornerRadius, static_cast<float>(q.shape)};
    v.mode = {source, layer, q.borderWidth, q.ringWidth};
    v.fill = fill;
    v.fillCentre = fillCentre;
    data_.push_back(v);
  }
  ++stats.uiQuads;
}

// Appends a quad per visible glyph, and the shadow's glyphs before them. Transparent text is
// skipped together with its shadow. Looking up the layout may add glyphs to the atlas, so this has
// to run before draw() uploads the atlas.
void UiPass::addText(const UiText& t, const Area& visible, RenderStats& stats) {
  if (t.text.empty() || t.color.w <= 0.0f) return;
  const Font& f = font(t.style.bold, t.style.italic);
  const TextLayout& layout = layouts_.layout(f, atlas_, t.text, t.box, t.style);
  auto emit = [&](glm::vec2 offset, const Color& col) {
    for (const GlyphQuad& g : layout.quads) {
      const glm::vec2 p0(g.rect.x + offset.x, g.rect.y + offset.y);
      const glm::vec2 p1 = p0 + glm::vec2(g.rect.w, g.rect.h);
      // Same corner order as in addQuad(), since both share one index pattern.
      const glm::vec2 pos[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
      if (!reaches(pos, visible)) continue;
      const glm::vec2 uv[4] = {g.uv0, {g.uv1.x, g.uv0.y}, g.uv1, {g.uv0.x, g.uv1.y}};
      for (int i = 0; i < 4; ++i) {
        Vertex v{};
        v.pos = pos[i];
        v.uv = uv[i];
        v.color[0] = toByte(col.x), v.color[1] = toByte(col.y);
        v.color[2] = toByte(col.z), v.color[3] = toByte(col.w);
        v.mode = {1, 0, 0, 0};
        data_.push_back(v);
      }
      ++stats.uiQuads;
    }
  };
  // Both passes use one layout; the shadow goes first so that the text covers it.
  if (t.shadowOffset != glm::vec2(0.0f)) emit(t.shadowOffset, t.shadowColor);
  emit(glm::vec2(0.0f), t.color);
}

void UiPass::draw(const DrawList& list, glm::ivec2 size, GLuint textures,
                  const std::function<GLuint(int)>& targetTexture, RenderStats& stats) {
  if (list.ui.empty()) return;
  // Batches split where the clip rect or the shown render target changes.
  struct UiBatch {
    std::size_t firstQuad, quadCount;
    bool clip;
    Rect clipRect;
    // -1 when the batch shows no render target.
    int target;
    unsigned variant;
  };
  std::vector<UiBatch> uiBatches;
  data_.clear();
  const Area screen{0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)};
  for (const UiElement& e : list.ui) {
    const std::size_t before = data_.size() / 4;
    int target = -1;
    unsigned variant = kText;
    Area visible = screen;
    if (e.clip) {
      // The same rounding as the scissor set later, cut to the screen, so quads are culled against
      // the pixels that can really change.
      const Scissor sc = scissorOf(e.clipRect);
      visible = {std::max(0.0f, static_cast<float>(sc.x)), std::max(0.0f, static_cast<float>(sc.top)),
                 std::min(screen.x1, static_cast<float>(sc.x + sc.w)),
                 std::min(screen.y1, static_cast<float>(sc.top + sc.h))};
    }
    if (const auto* q = std::get_if<UiQuad>(&e.item)) {
      // A target without a texture yet falls back to the quad's own texture or plain colour.
      if (q->renderTarget >= 0 && targetTexture(q->renderTarget)) target = q->renderTarget;
      addQuad(*q, target >= 0, visible, stats);
      variant = variantOf(*q, target >= 0);
    } else {
      addText(std::get<UiText>(e.item), visible, stats);
    }
    const std::size_t added = data_.size() / 4 - before;
    // Elements that added nothing must not split the batch around them.
    if (!added) continue;
    const bool sameClip =
        !uiBatches.empty() && uiBatches.back().clip == e.clip &&
        (!e.clip ||
         (uiBatches.back().clipRect.x == e.clipRect.x && uiBatches.back().clipRect.y == e.clipRect.y &&
          uiBatches.back().clipRect.w == e.clipRect.w && uiBatches.back().clipRect.h == e.clipRect.h));
    // Only the last batch is a candidate, because merging further back would change what covers
    // what: text, panel, text stays three batches. A target of -1 may pass here, as the variant
    // test already separates quads with a target from those without.
    const bool sameTarget = !uiBatches.empty() && (target < 0 || uiBatches.back().target == target);
    const bool sameVariant = !uiBatches.empty() && uiBatches.back().variant == variant;
    if (sameClip && sameTarget && sameVariant) {
      uiBatches.back().quadCount += added;
      if (target >= 0) uiBatches.back().target = target;
    } else {
      uiBatches.push_back({before, added, e.clip, e.clipRect, target, variant});
    }
  }
  if (data_.empty()) return;

  // Sends only the changed rows, at full width. With an atlas 512 wide and y0 = 10 the data starts
  // at byte 5120. It waits until all texts are laid out, so glyphs first seen in this frame are
  // included.
  if (atlas_.dirty()) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int y0 = atlas_.dirtyBegin(), rows = atlas_.dirtyEnd() - atlas_.dirtyBegin();
    glTexSubImage2D(
        GL_TEXTURE_2D, 0, 0, y0, atlas_.size(), rows, GL_RED, GL_UNSIGNED_BYTE,
        atlas_.pixels().data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(atlas_.size()));
    atlas_.markClean();
  }

  const std::size_t quads = data_.size() / 4;
  std::vector<std::uint32_t> indices;
  // Each quad uses the same six indices shifted by 4, so a buffer made for 10 quads (240 bytes)
  // also serves any smaller number. It is rebuilt only when a frame needs more.
  if (quads * 6 * sizeof(std::uint32_t) > indexCapacity_) {
    indices.reserve(quads * 6);
    for (std::uint32_t i = 0; i < quads; ++i)
      indices.insert(indices.end(), {4 * i, 4 * i + 1, 4 * i + 2, 4 * i, 4 * i + 2, 4 * i + 3});
  }
  // Bound before the index buffer, whose binding belongs to the vertex array.
  glBindVertexArray(vao_);
  upload(GL_ARRAY_BUFFER, vbo_, data_, capacity_);
  if (!indices.empty()) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    indexCapacity_ = indices.size() * sizeof(std::uint32_t);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), indices.data(),
                 GL_STATIC_DRAW);
  }

  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives 0.75,
  // where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, textures);
  Program* inUse = nullptr;
  for (const UiBatch& b : uiBatches) {
    // Neighbouring batches may differ only in clip or target, so the program and its screen size
    // are set only on a change.
    if (Program& p = program(b.variant); &p != inUse) {
      p.use();
      p.set("uScreen", glm::vec2(size));
      inUse = &p;
    }
    if (b.clip) {
      const Scissor sc = scissorOf(b.clipRect);
      glEnable(GL_SCISSOR_TEST);
      // OpenGL counts rows from the bottom: on a screen 600 high, a clip with top 100 and height
      // 50 starts at 450.
      glScissor(sc.x, size.y - sc.top - sc.h, sc.w, sc.h);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (b.target >= 0) {
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, targetTexture(b.target));
    }
    // The last argument is a byte offset into the index buffer: six indices of four bytes per
    // quad, so quad 10 starts at 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(b.firstQuad * 6 * sizeof(std::uint32_t)));
    ++stats.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  // A masked depth buffer would also ignore glClear(), so writing is turned back on for the next
  // frame.
  glDepthMask(GL_TRUE);
}

}  // namespace at::gfx
