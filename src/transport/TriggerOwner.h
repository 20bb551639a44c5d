#pragma once
// The object that stands for a collider in a trigger: the object carrying its
// rigid body (where a vehicle's tag and controller are), or the collider's
// own object when it has none.
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace at {

inline GameObject& triggerOwner(Collider& c) {
  if (Rigidbody* rb = c.attachedRigidbody()) return rb->gameObject();
  return c.gameObject();
}

}  // namespace at
