/*
 * Lookup helpers that pass a missing object on as nullptr, so calls can be chained: playOnTagged
 * feeds the result of findTagged straight into audioSourceOf and checks just the final pointer.
 */
#include "modes/runner/RunnerSupport.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Graphic.h"

namespace at::runner {

GameObject* findTagged(std::string_view tag) {
  if (tag.empty()) return nullptr;
  return engine().findWithTag(tag);
}

AudioSource* audioSourceOf(GameObject* obj) { return obj ? obj->getComponent<AudioSource>() : nullptr; }

void playOnTagged(std::string_view tag, const AudioClip& clip) {
  if (tag.empty() || clip.empty()) return;
  if (auto* source = audioSourceOf(findTagged(tag))) source->playOneShot(clip);
}

Text* labelAt(GameObject* root, std::string_view path, std::string_view owner) {
  // A null root returns without a log line, since the message below needs the root's path.
  if (!root) return nullptr;
  Transform* t = root->transform().find(path);
  // Either no child at the path or a child without a Text gives nullptr, and both are logged
  // alike.
  Text* label = t ? t->gameObject().getComponent<Text>() : nullptr;
  if (!label) log::error("{}: {} has no label \"{}\"", owner, root->path(), path);
  return label;
}

}  // namespace at::runner
