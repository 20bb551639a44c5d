#pragma once
// Text: TrueType fonts through stb_truetype, a glyph atlas filled on demand
// and a layout that wraps and aligns text runs inside a box. Display-free, so
// the layout is tested without a window.
#include "platform/render/Glm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace at::gfx {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, origin top left, y down
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

// Decodes UTF-8; a malformed byte becomes U+FFFD instead of ending the text.
std::u32string decodeUtf8(std::string_view text);

// Finds a DejaVu Sans file (regular, bold, oblique or both) under the usual
// font folders. Returns "" when none is installed.
std::string findDejaVuFont(bool bold = false, bool italic = false);

class Font {
 public:
  // Loads a .ttf file; throws std::runtime_error naming the file when it is
  // missing or not a font.
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Loads DejaVu Sans; the error names the package to install when missing.
  static std::unique_ptr<Font> loadDefault(bool bold = false, bool italic = false);

  const std::string& path() const { return path_; }
  float scaleFor(float pixelSize) const;  // font units -> pixels for an em of pixelSize
  float ascent(float pixelSize) const;
  float descent(float pixelSize) const;  // negative: below the baseline
  float lineHeight(float pixelSize) const;
  float advance(char32_t c, float pixelSize) const;
  float kerning(char32_t a, char32_t b, float pixelSize) const;
  bool hasGlyph(char32_t c) const;

  // Renders one glyph as 8-bit coverage; (x0, y0) is its top-left offset from
  // the pen position on the baseline.
  struct Bitmap {
    int width = 0, height = 0, x0 = 0, y0 = 0;
    std::vector<std::uint8_t> coverage;
  };
  Bitmap rasterize(char32_t c, float pixelSize) const;

 private:
  friend class GlyphAtlas;
  struct Impl;
  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Impl> impl_;
};

// A single-channel texture of glyphs packed in shelves. When it runs full it
// starts over at the next beginFrame(); glyphs that did not fit this frame are
// simply not drawn.
class GlyphAtlas {
 public:
  struct Glyph {
    glm::vec2 uv0{0}, uv1{0};  // in 0..1 of the atlas
    glm::vec2 offset{0};       // top left from the pen position, pixels
    glm::vec2 size{0};         // pixels
    bool placed = false;
  };

  explicit GlyphAtlas(int size = 1024);

  void beginFrame();
  // The glyph of `c` in `font` at `pixelSize` (rounded to whole pixels).
  const Glyph& glyph(const Font& font, char32_t c, float pixelSize);

  int size() const { return size_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Rows changed since the last markClean(); empty when nothing changed.
  bool dirty() const { return dirtyRows_[0] < dirtyRows_[1]; }
  int dirtyBegin() const { return dirtyRows_[0]; }
  int dirtyEnd() const { return dirtyRows_[1]; }
  void markClean() { dirtyRows_[0] = size_, dirtyRows_[1] = 0; }
  std::uint64_t generation() const { return generation_; }  // bumped on every restart

 private:
  void clear();
  int size_;
  std::vector<std::uint8_t> pixels_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  bool full_ = false;
  int dirtyRows_[2];
  std::uint64_t generation_ = 0;
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
  float fontSize = 24;
  bool bold = false;
  bool italic = false;
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool wrap = true;          // break lines at spaces to stay inside the box width
  float lineSpacing = 1.0f;  // multiple of the font's line height
  bool bestFit = false;      // shrink (down to minSize) until the text fits the box
  float minSize = 8;
};

struct GlyphQuad {
  Rect rect;  // screen pixels
  glm::vec2 uv0{0}, uv1{0};
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float fontSize = 0;   // the size used (after best fit)
  glm::vec2 extent{0};  // width of the widest line, height of all lines
  int lineCount = 0;
};

// Lays `text` out inside `box`. With `atlas` null no glyphs are placed (for
// measuring); quads then carry rects only.
TextLayout layoutText(const Font& font, GlyphAtlas* atlas, std::string_view text, const Rect& box,
                      const TextStyle& style);

}  // namespace at::gfx
