/*
 * Keeps laid-out texts under a byte-string key made of the text and the inputs that shape its
 * layout. layout() computes only when the key is new, and stamps the entry with the frame that
 * beginFrame() counts. A returned reference holds at least until the next beginFrame().
 */
#include "platform/render/TextLayoutCache.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace at::gfx {

namespace {

template <typename T>
void appendBytes(std::string& key, const T& v) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &v, sizeof(T));
  key.append(bytes, sizeof(T));
}

}  // namespace

void TextLayoutCache::beginFrame(const GlyphAtlas& atlas) {
  ++frame_;
  if (atlas.generation() != generation_) {
    generation_ = atlas.generation();
    layouts_.clear();
    return;
  }
  // An entry stamped 4 stays when frame 5 begins (4 + 1 < 5 is false) and goes when frame 6 does.
  std::erase_if(layouts_, [&](const auto& e) { return e.second.usedFrame + 1 < frame_; });
}

const TextLayout& TextLayoutCache::layout(const Font& font, GlyphAtlas& atlas, std::string_view text,
                                          const Rect& box, const TextStyle& style) {
  // Field by field, so that no padding byte takes part.
  key_.assign(text);
  appendBytes(key_, std::bit_cast<std::uintptr_t>(&font));
  for (float f : {box.x, box.y, box.w, box.h, style.fontSize, style.lineSpacing, style.minSize})
    appendBytes(key_, f);
  for (bool b : {style.bold, style.italic, style.wrap, style.bestFit}) appendBytes(key_, b);
  appendBytes(key_, style.hAlign);
  appendBytes(key_, style.vAlign);
  auto [it, fresh] = layouts_.try_emplace(key_);
  if (fresh) it->second.layout = layoutText(font, &atlas, text, box, style);
  it->second.usedFrame = frame_;
  return it->second.layout;
}

}  // namespace at::gfx
