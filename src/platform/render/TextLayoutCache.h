#pragma once
// Laid-out texts kept from one frame to the next. The interface draws mostly
// the same texts in the same boxes every frame, and laying one out (advances,
// kerning, line breaks, the sizes tried by best fit) costs far more than
// finding it again. A layout holds its glyphs' places in the atlas, so an
// atlas that starts over drops them all; a text not drawn in a frame is let
// go at the next.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/Font.h"

namespace at::gfx {

class TextLayoutCache {
 public:
  // Call after the atlas's own beginFrame().
  void beginFrame(const GlyphAtlas& atlas);
  // What layoutText(font, &atlas, text, box, style) gives.
  const TextLayout& layout(const Font& font, GlyphAtlas& atlas, std::string_view text, const Rect& box,
                           const TextStyle& style);
  std::size_t size() const { return layouts_.size(); }

 private:
  struct Entry {
    TextLayout layout;
    std::uint64_t usedFrame = 0;
  };
  std::unordered_map<std::string, Entry> layouts_;
  std::string key_;  // scratch
  std::uint64_t frame_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace at::gfx
