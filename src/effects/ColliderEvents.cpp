#include "effects/ColliderEvents.h"

#include "platform/physics/Collider.h"

namespace at {

AT_REGISTER(ColliderEvents)

bool ColliderEvents::handAnimationCheck = false;

void ColliderEvents::describe(Type<ColliderEvents>& t) {
  t.field("enterTrig", &ColliderEvents::enterTrig)
      .field("exitTrig", &ColliderEvents::exitTrig)
      .field("tagToCheck", &ColliderEvents::tagToCheck)
      .field("handAnimationCheck", &ColliderEvents::handAnimationCheck);
}

void ColliderEvents::onTriggerEnter(Collider& other) {
  if (!other.compareTag(tagToCheck) || !inside_.enter(other)) return;
  enterTrig.invoke();
  handAnimationCheck = true;
}

// What came in tagged goes out through here even if it lost the tag inside
// (a car the player left is "Untagged" when it drives off).
void ColliderEvents::onTriggerExit(Collider& other) {
  if (inside_.exit(other)) exitTrig.invoke();
}

void ColliderEvents::onDisable() { inside_.clear(); }

}  // namespace at
