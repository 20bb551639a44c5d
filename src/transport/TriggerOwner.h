#pragma once
// The vehicle a collider in a trigger belongs to: the object carrying its
// rigid body (where its controller is, and what is frozen or pulled onto a
// spot), or the collider's own object when it has none.
//
// A trigger decides by the tag of the collider that entered it
// (other.compareTag(...)), never by this object's: a vehicle built of several
// colliders carries its tag on each of them (tagWithColliders), and a part
// tagged apart from its body (a rail, a bucket) is recognised as that part.
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace at {

inline GameObject& triggerOwner(Collider& c) {
  if (Rigidbody* rb = c.attachedRigidbody()) return rb->gameObject();
  return c.gameObject();
}

}  // namespace at
