#pragma once
// What a collision hook is told: the other collider, its body and object,
// where the two touch and how hard they met. Seen from the receiving side:
// normals point towards it, relativeVelocity is its velocity minus the
// other's, impulse is what the other gave it.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace at {

class Collider;
class Rigidbody;

struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float separation = 0.0f;  // negative while the surfaces overlap
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

struct Collision {
  Ref<Collider> collider;    // the other collider
  Ref<Rigidbody> rigidbody;  // the body it moves with, if any
  // The object that carries the other's body, or the collider's own object
  // when it has none (where a vehicle's tag is found).
  Ref<GameObject> gameObject;
  std::vector<ContactPoint> contacts;
  Vec3 relativeVelocity{0.0f};
  Vec3 impulse{0.0f};

  Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

}  // namespace at
