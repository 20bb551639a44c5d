#pragma once
// The vehicle that a collider in a checkpoint's volume belongs to: the object
// carrying its rigid body (where the switcher puts the vehicle's tag), or the
// collider's own object when it has none. The deck and destination triggers
// read tags the same way.
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace at {

inline GameObject& checkpointPasser(Collider& c) {
  if (Rigidbody* rb = c.attachedRigidbody()) return rb->gameObject();
  return c.gameObject();
}

}  // namespace at
