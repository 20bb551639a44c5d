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
  if (!other.compareTag(tagToCheck)) return;
  enterTrig.invoke();
  handAnimationCheck = true;
}

void ColliderEvents::onTriggerExit(Collider& other) {
  if (other.compareTag(tagToCheck)) exitTrig.invoke();
}

}  // namespace at
