/*
 * Helpers that act on a scene reference if it resolves and log the owner and field name if it does
 * not, plus a splitter that cuts UTF-8 text into characters for typed text.
 */
#include "core/flow/SceneRefs.h"

#include "platform/engine/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Graphic.h"

namespace at::flow {

void reportMissing(const Component& owner, std::string_view field) {
  log::error("{}: {} is not set", owner.describe(), field);
}

void setActive(const Component& owner, const Ref<GameObject>& obj, std::string_view field, bool on) {
  if (GameObject* o = obj.get())
    o->setActive(on);
  else
    reportMissing(owner, field);
}

void setText(const Component& owner, const Ref<Text>& label, std::string_view field,
             const std::string& text) {
  if (Text* t = label.get())
    t->setText(text);
  else
    reportMissing(owner, field);
}

std::vector<std::string> utf8Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // stray continuation byte such as 0x82 matches no pattern and counts as one.
    size_t len = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 1;
    // A damaged sequence is taken one byte at a time rather than swallowing what follows.
    size_t n = 1;
    while (n < len && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    // A three-byte lead followed by a single continuation byte gives n = 2, not 3, so only the
    // lead is emitted and the next pass starts right after it.
    if (n != len) n = 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace at::flow
