#pragma once
// Who is inside a trigger volume. A vehicle brings several colliders (body,
// cab, trailer parts) into a trigger, and each of them enters and leaves on
// its own; the behaviours that fire scene events on entry count the vehicle
// once: its first counted collider in is its entry, the last of them out its
// exit. An entrant is the body a collider belongs to, or the collider's own
// object. Only colliders passed to enter() are counted, so a part that was
// never counted (an untagged one) cannot end another part's visit.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace at {

class Collider;

class TriggerEntrants {
 public:
  // True when this collider is the first of its entrant inside.
  bool enter(Collider& c);
  // True when this collider was the last counted one of its entrant.
  bool exit(Collider& c);
  void clear() { inside_.clear(); }
  bool empty() const;

 private:
  struct Entry {
    Ref<Collider> collider;
    Ref<GameObject> who;
  };
  std::vector<Entry> inside_;
  void forgetGone();
  bool holds(const GameObject* who) const;
};

}  // namespace at
