#include "effects/ColliderEvents.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace at {

AT_REGISTER(ColliderEvents)

bool ColliderEvents::handAnimationCheck = false;

void ColliderEvents::describe(Type<ColliderEvents>& t) {
  t.field("enterTrig", &ColliderEvents::enterTrig)
      .field("exitTrig", &ColliderEvents::exitTrig)
      .field("tagToCheck", &ColliderEvents::tagToCheck)
      .field("handAnimationCheck", &ColliderEvents::handAnimationCheck);
}

namespace {

// A vehicle's tag is on the object of its body; a collider may carry its own.
bool tagged(Collider& c, const std::string& tag) {
  if (c.gameObject().compareTag(tag)) return true;
  Rigidbody* rb = c.attachedRigidbody();
  return rb && rb->gameObject().compareTag(tag);
}

}  // namespace

void ColliderEvents::onTriggerEnter(Collider& other) {
  if (!tagged(other, tagToCheck)) return;
  enterTrig.invoke();
  handAnimationCheck = true;
}

void ColliderEvents::onTriggerExit(Collider& other) {
  if (tagged(other, tagToCheck)) exitTrig.invoke();
}

}  // namespace at
