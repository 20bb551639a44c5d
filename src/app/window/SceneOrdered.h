#pragma once
// The live components of one type in scene order, as Engine::findObjectsOfType
// lists them, for a pass that runs every frame. Sorting into scene order costs
// a sort and a list per call, and from one frame to the next the list almost
// never changes: the engine's unordered per-class lists are walked every
// frame (cheap), and the scene order is asked for again only when what they
// hold or the hierarchy changed since the last frame. The draw order of
// meshes at equal depth follows this order, so it must stay the scene's.
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace at {

template <typename T>
class SceneOrdered {
 public:
  const std::vector<T*>& of(Engine& e) {
    seen_.clear();
    // The owner too: a component freed and another made at its address
    // on a different object must not pass for the same one.
    e.forEachOfType<T>([&](T* c) { seen_.emplace_back(c, &c->gameObject()); });
    if (engine_ != &e || epoch_ != e.hierarchyEpoch() || seen_ != last_) {
      engine_ = &e;
      epoch_ = e.hierarchyEpoch();
      last_.swap(seen_);
      ordered_ = e.findObjectsOfType<T>();
    }
    return ordered_;
  }

 private:
  const Engine* engine_ = nullptr;
  unsigned long epoch_ = 0;
  std::vector<std::pair<const T*, const GameObject*>> seen_, last_;
  std::vector<T*> ordered_;
};

}  // namespace at
