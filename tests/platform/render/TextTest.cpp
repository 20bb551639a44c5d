/*
 * Checks UTF-8 decoding, font loading, text layout with its glyph atlas and layout cache, and the
 * generated textures. The layout tests borrow one font loaded for the whole suite, and are skipped
 * when DejaVu Sans is not found. They lay text out without an atlas where only geometry matters,
 * and with a small one where glyph reuse and running out of room are the subject. An atlas that
 * overflowed starts over at its next beginFrame, and the cache's beginFrame has to follow it to
 * notice.
 */
#include "platform/render/Font.h"
#include "platform/render/TextLayoutCache.h"
#include "platform/render/Textures.h"

#include <gtest/gtest.h>

#include <memory>

namespace at::gfx {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leaving font_ null here is what makes SetUp skip the tests instead of failing them.
    if (findDejaVuFont().empty()) return;
    font_ = Font::loadDefault();
  }
  static void TearDownTestSuite() { font_.reset(); }
  void SetUp() override {
    if (!font_) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  }
  // Needs a loaded font. The skip in SetUp keeps test bodies from running without one.
  const Font& font() { return *font_; }
  // Static because gtest builds a new fixture object for each test, while the font is to be loaded
  // once.
  static inline std::unique_ptr<Font> font_;
};

// Malformed input costs one U+FFFD per byte, not one per sequence: the cut-short E2 82 gives two
// and the surrogate ED A0 80 gives three. C0 AF would decode to 2F, a slash, in more bytes than it
// needs, so it is refused as well. For a good pair, C3 A9 gives (3 << 6) | 0x29 = 0xE9.
TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    const char* name;
    std::string in;
    std::u32string out;
  };
  const Case cases[] = {
      {"ascii", "Go!", U"Go!"},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", U"\u00E9\u20AC"},
      {"four bytes", "\xF0\x9F\x9A\x97", U"\U0001F697"},
      {"lone continuation", "a\x80z", U"a\uFFFDz"},
      {"cut short", "\xE2\x82", U"\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.name;
}

TEST(FontFile, MissingOrBrokenFilesAreNamedInTheError) {
  try {
    Font f("/nonexistent/font.ttf");
    FAIL() << "loaded a missing file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
  }
  // A file that exists and can be read but holds no font, so this reaches the parsing failure
  // rather than the missing-file one.
  const std::string self = "/proc/self/cmdline";
  EXPECT_THROW(Font f(self), std::runtime_error);
}

TEST_F(TextLayoutTest, AlignsInsideTheBox) {
  // The box spans x 100 to 500 and y 50 to 150, with its middle at y 100.
  const Rect box{100, 50, 400, 100};
  struct Case {
    HAlign h;
    VAlign v;
  };
  for (const Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Middle},
                       Case{HAlign::Right, VAlign::Bottom}}) {
    TextStyle style;
    style.fontSize = 20;
    style.hAlign = c.h;
    style.vAlign = c.v;
    const TextLayout l = layoutText(font(), nullptr, "Deliver", box, style);
    // One quad per letter. This must stop the test on failure, since front() and back() need a
    // non-empty list.
    ASSERT_EQ(l.quads.size(), 7u);
    const float left = l.quads.front().rect.x;
    const float right = l.quads.back().rect.x + l.quads.back().rect.w;
    const float top = l.quads.front().rect.y;
    const float bottom = top + l.quads.front().rect.h;
    // Room left beside the text. Centred text has half of it on its left: a word 70 wide leaves
    // 330, so it starts at 100 + 165 = 265.
    const float slack = box.w - (right - left);
    switch (c.h) {
      case HAlign::Left:
        EXPECT_NEAR(left, box.x, 1.0f);
        break;
      case HAlign::Center:
        EXPECT_NEAR(left - box.x, slack / 2, 1.5f);
        break;
      case HAlign::Right:
        EXPECT_NEAR(right, box.x + box.w, 1.5f);
        break;
    }
    switch (c.v) {
      case VAlign::Top:
        EXPECT_NEAR(top, box.y, 1.0f);
        break;
      case VAlign::Middle:
        EXPECT_NEAR((top + bottom) / 2, box.y + box.h / 2, 1.5f);
        break;
      case VAlign::Bottom:
        EXPECT_NEAR(bottom, box.y + box.h, 1.5f);
        break;
    }
  }
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndKeepsExplicitBreaks) {
  TextStyle style;
  style.fontSize = 20;
  const std::string text = "Park the car on the upper deck of the trailer";
  const TextLayout wide = layoutText(font(), nullptr, text, {0, 0, 2000, 100}, style);
  EXPECT_EQ(wide.lineCount, 1);
  // Wrapping is on by default; the style has not set it yet.
  const TextLayout narrow = layoutText(font(), nullptr, text, {0, 0, 150, 400}, style);
  EXPECT_GT(narrow.lineCount, 2);
  EXPECT_LE(narrow.extent.x, 150.0f);
  for (const GlyphQuad& q : narrow.quads) EXPECT_LE(q.rect.x + q.rect.w, 150.5f);
  style.wrap = false;
  EXPECT_EQ(layoutText(font(), nullptr, text, {0, 0, 150, 400}, style).lineCount, 1);
  // Explicit breaks count even with wrapping off, and the empty line between the two breaks is a
  // line of its own.
  EXPECT_EQ(layoutText(font(), nullptr, "one\ntwo\n\nfour", {0, 0, 500, 500}, style).lineCount, 4);
  // A word longer than the box is broken rather than left outside it.
  style.wrap = true;
  const TextLayout word = layoutText(font(), nullptr, "Transportation", {0, 0, 40, 400}, style);
  EXPECT_GT(word.lineCount, 1);
}

TEST_F(TextLayoutTest, BestFitShrinksUntilItFits) {
  TextStyle style;
  style.fontSize = 80;
  style.bestFit = true;
  style.minSize = 10;
  const Rect box{0, 0, 200, 40};
  const TextLayout l = layoutText(font(), nullptr, "LEVEL COMPLETE", box, style);
  EXPECT_LT(l.fontSize, 80.0f);
  EXPECT_GE(l.fontSize, 10.0f);
  EXPECT_LE(l.extent.x, box.w);
  EXPECT_LE(l.extent.y, box.h);
  // One pixel larger would not fit.
  TextStyle bigger = style;
  bigger.bestFit = false;
  // Best fit is off for this one, so the size is used as given. Overflowing in either direction is
  // enough to show that the chosen size was the largest whole step.
  bigger.fontSize = l.fontSize + 1;
  const TextLayout over = layoutText(font(), nullptr, "LEVEL COMPLETE", box, bigger);
  EXPECT_TRUE(over.extent.x > box.w || over.extent.y > box.h);
  // Text that already fits keeps its size.
  EXPECT_EQ(layoutText(font(), nullptr, "OK", box,
                       [&] {
                         // Works on a copy with a starting size of 20. The short text has room to
                         // grow in this box, so keeping 20 shows that best fit only shrinks.
                         auto s = style;
                         s.fontSize = 20;
                         return s;
                       }())
                .fontSize,
            20.0f);
}

TEST_F(TextLayoutTest, AtlasPlacesGlyphsOnceAndRestartsWhenFull) {
  GlyphAtlas atlas(128);
  TextStyle style;
  style.fontSize = 24;
  const TextLayout a = layoutText(font(), &atlas, "AB", {0, 0, 500, 100}, style);
  ASSERT_EQ(a.quads.size(), 2u);
  EXPECT_TRUE(atlas.dirty());
  // Clears the flag raised by the first layout, so that it can only be set again by a newly drawn
  // glyph.
  atlas.markClean();
  const TextLayout again = layoutText(font(), &atlas, "BA", {0, 0, 500, 100}, style);
  EXPECT_FALSE(atlas.dirty()) << "cached glyphs were drawn again";
  // The letters are swapped, so the second quad here and the first one before are both the A.
  EXPECT_EQ(again.quads[1].uv0, a.quads[0].uv0);
  // Far more glyphs than fit: some are dropped this frame, all fit after the restart.
  style.fontSize = 40;
  const std::string many = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const TextLayout crowded = layoutText(font(), &atlas, many, {0, 0, 5000, 100}, style);
  EXPECT_LT(crowded.quads.size(), many.size());
  // Overflow alone does not restart the atlas. The generation moves on at beginFrame, which keeps
  // the positions already handed out this frame valid.
  const auto gen = atlas.generation();
  atlas.beginFrame();
  EXPECT_EQ(atlas.generation(), gen + 1);
  const TextLayout fewer = layoutText(font(), &atlas, "XYZ", {0, 0, 500, 100}, style);
  EXPECT_EQ(fewer.quads.size(), 3u);
}

// A kept layout is what a fresh one would be: any change of text, box or
// style lays it out again, and an atlas that started over (its glyphs moved)
// drops every kept one.
TEST_F(TextLayoutTest, KeptLayoutsMatchFreshOnesUntilTextBoxStyleOrAtlasChange) {
  GlyphAtlas atlas(128);
  TextLayoutCache cache;
  // Compares a kept layout with one made now from the same atlas, so equal glyph positions in the
  // texture are expected. A failed ASSERT leaves only this lambda, not the test.
  auto same = [&](const TextLayout& kept, std::string_view text, const Rect& box, const TextStyle& style) {
    const TextLayout want = layoutText(font(), &atlas, text, box, style);
    ASSERT_EQ(kept.quads.size(), want.quads.size()) << text;
    EXPECT_EQ(kept.fontSize, want.fontSize) << text;
    for (size_t i = 0; i < want.quads.size(); ++i) {
      EXPECT_EQ(kept.quads[i].rect.x, want.quads[i].rect.x) << text << " glyph " << i;
      EXPECT_EQ(kept.quads[i].rect.y, want.quads[i].rect.y) << text << " glyph " << i;
      EXPECT_EQ(kept.quads[i].uv0, want.quads[i].uv0) << text << " glyph " << i;
    }
  };
  TextStyle style;
  style.fontSize = 20;
  const Rect box{10, 10, 300, 60};
  cache.beginFrame(atlas);
  // The address is kept: getting the same one back below shows that the stored layout was
  // returned.
  const TextLayout* first = &cache.layout(font(), atlas, "LEVEL 3", box, style);
  same(*first, "LEVEL 3", box, style);
  EXPECT_EQ(&cache.layout(font(), atlas, "LEVEL 3", box, style), first) << "laid out again";
  TextStyle right = style;
  right.hAlign = HAlign::Right;
  TextStyle fit = style;
  fit.bestFit = true;
  fit.fontSize = 80;
  struct Case {
    const char* text;
    Rect box;
    TextStyle style;
  };
  // Each case differs from the first layout in text, box or style alone, so a cache key that
  // leaves one of them out returns the wrong layout.
  const Case changed[] = {{"LEVEL 4", box, style},
                          {"LEVEL 3", {10, 20, 300, 60}, style},
                          {"LEVEL 3", box, right},
                          {"LEVEL 3", box, fit}};
  for (const Case& c : changed) {
    cache.beginFrame(atlas);
    cache.layout(font(), atlas, "LEVEL 3", box, style);  // still drawn beside it
    same(cache.layout(font(), atlas, c.text, c.box, c.style), c.text, c.box, c.style);
  }
  // Far more glyphs than fit: the atlas starts over at the next frame, and
  // the kept layouts with it.
  style.fontSize = 40;
  const std::string many = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const TextLayout crowded = cache.layout(font(), atlas, many, {0, 0, 5000, 100}, style);
  EXPECT_LT(crowded.quads.size(), many.size());
  // The atlas goes first so that the cache sees it already restarted and drops layouts whose
  // glyphs have moved.
  atlas.beginFrame();
  cache.beginFrame(atlas);
  EXPECT_EQ(cache.size(), 0u);
  same(cache.layout(font(), atlas, "XYZ", box, style), "XYZ", box, style);
  // Texts not drawn in a frame are let go.
  cache.beginFrame(atlas);
  // The call before ends the frame that drew XYZ; this one ends a frame that drew nothing, after
  // which the text must be gone.
  cache.beginFrame(atlas);
  EXPECT_EQ(cache.size(), 0u);
}

TEST(ProceduralTextures, TileSeamlesslyAndDiffer) {
  for (int k = 0; k < kTextureKindCount; ++k) {
    const auto kind = static_cast<TextureKind>(k);
    SCOPED_TRACE(std::string(textureKindName(kind)));
    const Image img = generateTexture(kind, 64);
    ASSERT_EQ(img.width, 64);
    EXPECT_EQ(textureKindFromName(textureKindName(kind)), kind);
    // Opposite edges must continue each other: compare the wrap-around step
    // with the ordinary steps next to it.
    auto diff = [&](int x0, int y0, int x1, int y1) {
      // Largest step among the three colour channels; alpha is left out.
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(img.at(x0, y0)[c] - img.at(x1, y1)[c]));
      return d;
    };
    long wrap = 0, inside = 0;
    for (int i = 0; i < 64; ++i) {
      wrap += diff(63, i, 0, i) + diff(i, 63, i, 0);
      inside += diff(31, i, 32, i) + diff(i, 31, i, 32);
    }
    // The sums cover 128 pairs of pixels. The extra 64 * 20 = 1280 allows about 10 levels per
    // pair, so a nearly flat texture, whose inside sum is close to 0, does not fail over slight
    // noise.
    EXPECT_LE(wrap, inside * 2 + 64L * 20);
  }
  EXPECT_NE(generateTexture(TextureKind::Asphalt, 32).pixels,
            generateTexture(TextureKind::Concrete, 32).pixels);
  // The same kind and size must give the same pixels on each call.
  EXPECT_EQ(generateTexture(TextureKind::Grass, 32).pixels, generateTexture(TextureKind::Grass, 32).pixels);
  EXPECT_EQ(textureKindFromName(""), TextureKind::None);
  EXPECT_EQ(textureKindFromName("Asphalt"), TextureKind::Asphalt);
  EXPECT_FALSE(textureKindFromName("marble").has_value());
  // The route arrows need see-through gaps.
  const Image stripes = generateTexture(TextureKind::Stripes, 64);
  int clear = 0;
  // Starts at 3 and steps by 4 to read the alpha bytes alone. More than 1024 of the 4096 pixels
  // must be fully transparent.
  for (int i = 3; i < static_cast<int>(stripes.pixels.size()); i += 4)
    clear += stripes.pixels[static_cast<std::size_t>(i)] == 0;
  EXPECT_GT(clear, 64 * 64 / 4);
}

}  // namespace
}  // namespace at::gfx
