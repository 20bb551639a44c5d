#pragma once
// Conversions between the engine's maths types and Bullet's, and how backend
// objects are found again from Bullet's collision objects. Backend use only.
#include "platform/physics/bullet/Types.h"

#include <btBulletDynamicsCommon.h>

static_assert(sizeof(btScalar) == sizeof(float), "the backend expects Bullet in single precision");

namespace at::phys {

class Body;
class Collider;

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat fromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose fromBt(const btTransform& t) {
  return {fromBt(t.getOrigin()), glm::normalize(fromBt(t.getRotation()))};
}

// What a Bullet collision object's user pointer holds, by its user index.
enum ObjectTag : int {
  kTagNone = -1,
  kTagCollider = 1,  // a collider's own object (static or satellite): Collider*
  kTagBody = 2,      // a body's rigid body (compound of solid colliders): Body*
};

// The collider behind a contact or hit on `object`; `childIndex` picks the
// child of a body's compound. Null when there is none.
Collider* resolveCollider(const btCollisionObject* object, int childIndex);
// The body `object` moves with, or null for static colliders.
Body* resolveBody(const btCollisionObject* object);

}  // namespace at::phys
