/*
 * Keeps one entry per collider inside a trigger and works out from the list whether an entrant has
 * just arrived or left. enter and exit first drop entries whose objects are gone, then look for
 * other entries of the same entrant.
 */
#include "effects/TriggerEntrants.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace at {

namespace {

GameObject& entrantOf(Collider& c) {
  Rigidbody* rb = c.attachedRigidbody();
  return rb ? rb->gameObject() : c.gameObject();
}

}  // namespace

void TriggerEntrants::forgetGone() {
  // A collider or entrant destroyed inside never sends its exit.
  std::erase_if(inside_, [](const Entry& e) { return !e.collider || !e.who; });
}

bool TriggerEntrants::holds(const GameObject* who) const {
  return std::any_of(inside_.begin(), inside_.end(), [&](const Entry& e) { return e.who.get() == who; });
}

bool TriggerEntrants::enter(Collider& c) {
  forgetGone();
  for (const Entry& e : inside_)
    if (e.collider.get() == &c) return false;  // already counted
  GameObject* who = &entrantOf(c);
  // Asked before the new entry is added, which would itself make the answer yes. For a truck, body
  // in gives true and cab in false; then body out gives false and cab out true.
  const bool first = !holds(who);
  inside_.push_back({Ref<Collider>(&c), Ref<GameObject>(who)});
  return first;
}

bool TriggerEntrants::exit(Collider& c) {
  forgetGone();
  auto it =
      std::find_if(inside_.begin(), inside_.end(), [&](const Entry& e) { return e.collider.get() == &c; });
  if (it == inside_.end()) return false;
  // Read before the erase, which invalidates the iterator.
  const GameObject* who = it->who.get();
  inside_.erase(it);
  return !holds(who);
}

bool TriggerEntrants::empty() const {
  return std::none_of(inside_.begin(), inside_.end(), [](const Entry& e) {
    return static_cast<bool>(e.collider) && static_cast<bool>(e.who);
  });
}

}  // namespace at
