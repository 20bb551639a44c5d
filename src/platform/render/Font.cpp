/*
 * Loads TrueType faces through stb_truetype, packs their rasterised glyphs into one coverage
 * texture and turns UTF-8 text into positioned quads. layoutText decodes the text, breaks it into
 * lines, shrinks it if asked to, then walks each line and fetches its glyphs from the atlas. The
 * atlas only fills up: when room runs out it refuses new glyphs until beginFrame() empties it, so
 * beginFrame() has to be called before the layouts that need the space. Sizes are whole pixels
 * throughout layout, which keeps measuring and rasterising in step.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace at::gfx {

namespace {
// Gives each loaded font its own id, so atlas entries of one font cannot be mistaken for those of
// another, even one later created at the same address.
std::atomic<std::uint32_t> nextFontId{1};
}

// info keeps pointers into Font::data_, so those bytes must stay in place as long as the font is
// used. The metrics are in unscaled font units, with descent normally negative.
struct Font::Impl {
  stbtt_fontinfo info{};
  std::uint32_t id = 0;
  int ascent = 0, descent = 0, lineGap = 0;
};

// Malformed input does not fail: a bad byte becomes U+FFFD and decoding resumes at the next byte.
// The output never has more code points than s has bytes, which is why the reserve suffices.
std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    if (b < 0x80)
      len = 1, cp = b;
    else if ((b & 0xE0) == 0xC0)
      len = 2, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
      len = 3, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
      len = 4, cp = b & 0x07;
    // len is still 0 for a stray continuation byte or an impossible lead byte. The length test
    // keeps a sequence cut off by the end of the text from being read past it.
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC, the
    // euro sign.
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
               (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      ok = false;
    if (ok) {
      out.push_back(cp);
      i += static_cast<std::size_t>(len);
    } else {
      // Skipping just one byte saves what follows a broken sequence: C3 41 gives U+FFFD and then
      // the letter A.
      out.push_back(U'\uFFFD');
      ++i;
    }
  }
  return out;
}

// Tries the usual directories first, then searches the font trees. Returns an empty string when
// the face is nowhere, which loadDefault turns into an exception.
std::string findDejaVuFont(bool bold, bool italic) {
  namespace fs = std::filesystem;
  const char* file = bold && italic ? "DejaVuSans-BoldOblique.ttf"
                     : bold         ? "DejaVuSans-Bold.ttf"
                     : italic       ? "DejaVuSans-Oblique.ttf"
                                    : "DejaVuSans.ttf";
  const fs::path direct[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                             "/usr/share/fonts/dejavu", "/usr/local/share/fonts"};
  for (const auto& d : direct) {
    // With an error code, a missing or unreadable directory simply counts as no match instead of
    // throwing.
    std::error_code ec;
    if (fs::is_regular_file(d / file, ec)) return (d / file).string();
  }
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    std::error_code ec;
    // A root that does not exist sets ec, so the loop below is not entered and the next root is
    // tried.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec))
      if (it->path().filename() == file) return it->path().string();
  }
  return "";
}

Font::Font(const std::string& path) : path_(path), impl_(std::make_unique<Impl>()) {
  // Read at its size in one go: growing the buffer byte by byte left each of
  // the four faces holding a megabyte for 0.7 MB of font.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot open font file " + path);
  const std::streamoff size = in.tellg();
  if (size > 0) {
    data_.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data_.data()), static_cast<std::streamsize>(size));
    if (!in) throw std::runtime_error("cannot read font file " + path);
  }
  // An empty file has no bytes to inspect, so it goes straight to the error below. Index 0 picks
  // the first face if the file is a collection.
  const int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, data_.data(), offset))
    throw std::runtime_error("font file " + path + " is not a TrueType font");
  impl_->id = nextFontId++;
  stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
}

// Defined here because deleting impl_ needs the complete Impl.
Font::~Font() = default;

std::unique_ptr<Font> Font::loadDefault(bool bold, bool italic) {
  const std::string path = findDejaVuFont(bold, italic);
  if (path.empty())
    throw std::runtime_error(std::string("font DejaVu Sans") + (bold ? " Bold" : "") +
                             (italic ? " Oblique" : "") +
                             " not found under /usr/share/fonts (install the package fonts-dejavu-core)");
  return std::make_unique<Font>(path);
}

// pixelSize is the size of the em square, not the height from ascent to descent. With 2048 units
// per em, 16 px gives a scale of 1/128, so an advance of 1024 units is 8 px.
float Font::scaleFor(float pixelSize) const {
  return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
}
float Font::ascent(float px) const { return static_cast<float>(impl_->ascent) * scaleFor(px); }
float Font::descent(float px) const { return static_cast<float>(impl_->descent) * scaleFor(px); }
// Descent is normally negative, so subtracting it adds the part below the baseline.
float Font::lineHeight(float px) const {
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * scaleFor(px);
}
float Font::advance(char32_t c, float px) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(c), &adv, &lsb);
  return static_cast<float>(adv) * scaleFor(px);
}
float Font::kerning(char32_t a, char32_t b, float px) const {
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
         scaleFor(px);
}
bool Font::hasGlyph(char32_t c) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(c)) != 0; }

// x0 and y0 place the bitmap relative to the pen on the baseline with y growing downwards, so y0
// is negative for glyphs that rise above it. Rows are packed without padding, and a space gives an
// empty bitmap.
Font::Bitmap Font::rasterize(char32_t c, float px) const {
  Bitmap b;
  const float s = scaleFor(px);
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(c), s, s, &x0, &y0, &x1, &y1);
  b.width = std::max(0, x1 - x0);
  b.height = std::max(0, y1 - y0);
  b.x0 = x0;
  b.y0 = y0;
  b.coverage.assign(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height), 0);
  if (b.width > 0 && b.height > 0)
    stbtt_MakeCodepointBitmap(&impl_->info, b.coverage.data(), b.width, b.height, b.width, s, s,
                              static_cast<int>(c));
  return b;
}

// ---------------------------------------------------------------------------

GlyphAtlas::GlyphAtlas(int size)
    : size_(size), pixels_(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0) {
  dirtyRows_[0] = 0;
  dirtyRows_[1] = size_;
  // Texel (0, 0) stays white so solid shapes can sample the atlas too.
  pixels_[0] = 255;
}

// UVs handed out earlier no longer point at their glyphs after this; the changed generation_ is
// the sign of it. Packing restarts at (1, 1), clear of the white texel.
void GlyphAtlas::clear() {
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  pixels_[0] = 255;
  glyphs_.clear();
  shelfX_ = shelfY_ = 1;
  shelfH_ = 0;
  full_ = false;
  dirtyRows_[0] = 0;
  dirtyRows_[1] = size_;
  ++generation_;
}

// Restarting here rather than inside glyph() keeps the UVs of quads already laid out valid until
// this call.
void GlyphAtlas::beginFrame() {
  if (full_) clear();
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(const Font& font, char32_t c, float pixelSize) {
  // Sizes share a cache entry after rounding, so 15.8 and 16.2 both use 16. The clamp holds px to
  // 12 bits, which fit between the code point and the font id: font 1, 16 px and 'A' give the key
  // 0x10010000041.
  const auto px = static_cast<std::uint64_t>(std::clamp(std::lround(pixelSize), 1L, 4095L));
  const std::uint64_t key = (static_cast<std::uint64_t>(font.impl_->id) << 40) | (px << 24) |
                            (static_cast<std::uint64_t>(c) & 0xFFFFFF);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  Glyph g;
  const Font::Bitmap bmp = font.rasterize(c, static_cast<float>(px));
  g.offset = {static_cast<float>(bmp.x0), static_cast<float>(bmp.y0)};
  g.size = {static_cast<float>(bmp.width), static_cast<float>(bmp.height)};
  // An empty glyph takes no room, so it is cached even when the atlas is full. Its zero size keeps
  // layoutText from emitting a quad.
  if (bmp.width == 0 || bmp.height == 0) {
    g.placed = true;  // nothing to draw (a space)
    return glyphs_.emplace(key, g).first->second;
  }
  // The 2 is for a free texel on either side. Once full_ is set, new glyphs are refused until
  // clear(), while cached ones are still found above.
  if (full_ || bmp.width + 2 > size_ || bmp.height + 2 > size_) {
    full_ = true;
    static const Glyph missing;
    return missing;  // not remembered: retried after the restart
  }
  // Glyphs stand side by side on shelves. In a 256 texel atlas with shelfX_ at 250, a glyph 10
  // wide would need 261, so a new shelf opens below the tallest glyph of this one.
  if (shelfX_ + bmp.width + 1 > size_) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 1;
    shelfH_ = 0;
  }
  if (shelfY_ + bmp.height + 1 > size_) {
    full_ = true;
    static const Glyph missing;
    return missing;
  }
  for (int y = 0; y < bmp.height; ++y)
    std::copy_n(bmp.coverage.begin() + static_cast<std::ptrdiff_t>(y) * bmp.width, bmp.width,
                pixels_.begin() + static_cast<std::ptrdiff_t>(shelfY_ + y) * size_ + shelfX_);
  // uv1 is the exclusive far edge: a glyph 8 wide at x = 1 in a 256 texel atlas spans 1/256 to
  // 9/256.
  const float inv = 1.0f / static_cast<float>(size_);
  g.uv0 = {static_cast<float>(shelfX_) * inv, static_cast<float>(shelfY_) * inv};
  g.uv1 = {static_cast<float>(shelfX_ + bmp.width) * inv, static_cast<float>(shelfY_ + bmp.height) * inv};
  g.placed = true;
  // Widens one half-open range of changed rows, so rows between two new glyphs may be included
  // though nothing in them changed.
  dirtyRows_[0] = std::min(dirtyRows_[0], shelfY_);
  dirtyRows_[1] = std::max(dirtyRows_[1], shelfY_ + bmp.height);
  // The blank column between neighbours keeps filtered samples at a glyph's edge from picking up
  // the next one.
  shelfX_ += bmp.width + 1;
  shelfH_ = std::max(shelfH_, bmp.height);
  return glyphs_.emplace(key, g).first->second;
}

// ---------------------------------------------------------------------------

namespace {

// On the last line of a paragraph, the range can include trailing spaces that width leaves out.
struct Line {
  std::size_t begin, end;  // into the decoded text, end exclusive
  float width;
};

// Kerning is added only between pairs inside the run, so the last glyph is not kerned against the
// start of the next line.
float runWidth(const Font& font, const std::u32string& t, std::size_t b, std::size_t e, float px) {
  float w = 0;
  for (std::size_t i = b; i < e; ++i) {
    w += font.advance(t[i], px);
    if (i + 1 < e) w += font.kerning(t[i], t[i + 1], px);
  }
  return w;
}

// Returns at least one line, even for empty text, and a final newline adds an empty one: "a\n"
// gives two lines.
std::vector<Line> breakLines(const Font& font, const std::u32string& t, float px, float maxWidth, bool wrap) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start <= t.size()) {
    std::size_t nl = t.find(U'\n', start);
    if (nl == std::u32string::npos) nl = t.size();
    // Greedy wrapping of the paragraph [start, nl).
    std::size_t lineStart = start;
    while (true) {
      float w = 0;
      std::size_t i = lineStart, lastSpace = std::u32string::npos;
      bool broke = false;
      for (; i < nl; ++i) {
        const float adv = font.advance(t[i], px) + (i + 1 < nl ? font.kerning(t[i], t[i + 1], px) : 0);
        // Requiring i > lineStart puts at least one character on a line, so even a zero width
        // makes progress. Spaces may hang over the edge. With 10 px per character and a limit of
        // 45, "aa bbb" overflows at the second b and is cut at the space, leaving "aa" and "bbb".
        if (wrap && w + adv > maxWidth && i > lineStart && t[i] != U' ') {
          // A word too long for the line has no space to cut at and is split before the character
          // that overflows.
          std::size_t cut = lastSpace != std::u32string::npos ? lastSpace : i;
          lines.push_back({lineStart, cut, runWidth(font, t, lineStart, cut, px)});
          lineStart = cut;
          while (lineStart < nl && t[lineStart] == U' ') ++lineStart;  // the space is eaten
          broke = true;
          break;
        }
        if (t[i] == U' ') lastSpace = i;
        w += adv;
      }
      if (!broke) {
        // Trailing spaces do not count for alignment.
        std::size_t end = nl;
        while (end > lineStart && t[end - 1] == U' ') --end;
        lines.push_back({lineStart, nl, runWidth(font, t, lineStart, end, px)});
        break;
      }
      if (lineStart >= nl) break;
    }
    start = nl + 1;
  }
  return lines;
}

}  // namespace

// atlas may be null: line breaks and extent come out the same, but each quad is then a plain
// character cell without glyph UVs.
TextLayout layoutText(const Font& font, GlyphAtlas* atlas, std::string_view text, const Rect& box,
                      const TextStyle& style) {
  const std::u32string t = decodeUtf8(text);
  TextLayout out;

  // Breaks the text afresh at size px, since wrapping depends on it. The height is one line step
  // for each line after the first plus ascent to descent: 3 lines with a step of 20, ascent 15 and
  // descent -4 give 59.
  auto measure = [&](float px, std::vector<Line>& lines) {
    lines = breakLines(font, t, px, box.w, style.wrap);
    float width = 0;
    for (const Line& l : lines) width = std::max(width, l.width);
    const float lh = font.lineHeight(px) * style.lineSpacing;
    const float height =
        lines.empty() ? 0 : lh * static_cast<float>(lines.size() - 1) + font.ascent(px) - font.descent(px);
    return glm::vec2(width, height);
  };

  float px = std::max(1.0f, std::round(style.fontSize));
  std::vector<Line> lines;
  glm::vec2 extent = measure(px, lines);
  if (style.bestFit && (extent.x > box.w || extent.y > box.h)) {
    // Largest whole size in [minSize, fontSize) that fits; minSize if none does.
    int lo = std::max(1, static_cast<int>(std::round(style.minSize))), hi = static_cast<int>(px) - 1;
    int best = lo;
    // Binary search, relying on smaller text fitting wherever larger text does. For 10 to 19 with
    // 15 as the largest fit, it tries 14, 17, 15 and 16 and ends with best at 15.
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      std::vector<Line> trial;
      const glm::vec2 e = measure(static_cast<float>(mid), trial);
      if (e.x <= box.w && e.y <= box.h)
        best = mid, lo = mid + 1;
      else
        hi = mid - 1;
    }
    px = static_cast<float>(best);
    // lines still holds the breaks of the original size and the trial breaks are gone, so they are
    // made again for the chosen size.
    extent = measure(px, lines);
  }
  out.fontSize = px;
  out.extent = extent;
  out.lineCount = static_cast<int>(lines.size());

  // Text taller than the box makes the offset negative: Middle then overflows equally above and
  // below, Bottom only above.
  float y = box.y;
  if (style.vAlign == VAlign::Middle)
    y += (box.h - extent.y) * 0.5f;
  else if (style.vAlign == VAlign::Bottom)
    y += box.h - extent.y;
  float baseline = y + font.ascent(px);
  const float lh = font.lineHeight(px) * style.lineSpacing;

  for (const Line& l : lines) {
    float x = box.x;
    if (style.hAlign == HAlign::Center)
      x += (box.w - l.width) * 0.5f;
    else if (style.hAlign == HAlign::Right)
      x += box.w - l.width;
    // Whole pixels keep glyph edges crisp.
    float pen = std::round(x);
    // Rounding a copy while baseline stays fractional stops the error from adding up: steps of
    // 18.6 from 0 land on 19, 37 and 56.
    const float base = std::round(baseline);
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const char32_t c = t[i];
      if (c != U' ') {
        GlyphQuad q;
        if (atlas) {
          const GlyphAtlas::Glyph& g = atlas->glyph(font, c, px);
          // A glyph the full atlas refused gets no quad in this layout, but the pen still moves on
          // below, so the rest of the line keeps its place.
          if (g.placed && g.size.x > 0) {
            q.rect = {pen + g.offset.x, base + g.offset.y, g.size.x, g.size.y};
            q.uv0 = g.uv0;
            q.uv1 = g.uv1;
            out.quads.push_back(q);
          }
        } else {
          // The cell reaches from ascent to descent and is as wide as the advance, whatever the
          // glyph's real outline.
          q.rect = {pen, base - font.ascent(px), font.advance(c, px), font.ascent(px) - font.descent(px)};
          out.quads.push_back(q);
        }
      }
      pen += font.advance(c, px);
      if (i + 1 < l.end) pen += font.kerning(c, t[i + 1], px);
    }
    baseline += lh;
  }
  return out;
}

}  // namespace at::gfx
