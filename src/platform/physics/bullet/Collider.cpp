/*
 * Turns a shape description into a Bullet collision shape and keeps it in the world in one of
 * three ways: as a static object, as a child of a body's compound, or as a satellite object that
 * follows a body. place() chooses from the body, the trigger flag and the shape type, unplace()
 * undoes the choice, and placement_ records the current state. Changes to the shape or the trigger
 * flag take the collider out, alter it and put it back if it was in. The pose in use is local_
 * while attached and worldPose_ otherwise.
 */
#include "platform/physics/bullet/Collider.h"

#include "platform/physics/bullet/Body.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/Limits.h"
#include "platform/physics/bullet/TriangleMesh.h"
#include "platform/physics/bullet/World.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace at::phys {

namespace {

// Shapes thinner than this are thickened: Bullet needs some volume to work with.
constexpr float kMinExtent = 1e-3f;

// A shape the physics can hold: sizes and scales held within the limits,
// values that are not numbers replaced by the defaults.
Shape usableShape(Shape s) {
  // One component that is not finite discards the whole vector: a size of (NaN, 2, 3) becomes (1,
  // 1, 1), while (2e5, 2, 3) is only clamped to (1e5, 2, 3).
  auto held = [](glm::vec3 v, glm::vec3 fallback) {
    return limits::finite(v) ? glm::clamp(v, glm::vec3(-limits::kExtent), glm::vec3(limits::kExtent))
                             : fallback;
  };
  s.center = held(s.center, glm::vec3(0.0f));
  s.size = held(s.size, glm::vec3(1.0f));
  s.scale = held(s.scale, glm::vec3(1.0f));
  s.radius = limits::within(s.radius, -limits::kExtent, limits::kExtent, 0.5f);
  s.height = limits::within(s.height, -limits::kExtent, limits::kExtent, 2.0f);
  return s;
}

}  // namespace

Shape Shape::box(glm::vec3 size, glm::vec3 center) {
  Shape s;
  s.type = ShapeType::Box;
  s.size = size;
  s.center = center;
  return s;
}

Shape Shape::sphere(float radius, glm::vec3 center) {
  Shape s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  s.center = center;
  return s;
}

Shape Shape::capsule(float radius, float height, int direction, glm::vec3 center) {
  Shape s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  s.center = center;
  return s;
}

Shape Shape::triangles(std::shared_ptr<const TriangleMesh> mesh) {
  Shape s;
  s.type = ShapeType::Mesh;
  s.mesh = std::move(mesh);
  return s;
}

// A bad layer or pose falls back to a default, but a missing mesh throws, and does so before
// registration so that a refused collider is not registered with the world.
Collider::Collider(World& world, const ColliderDesc& desc)
    : world_(&world),
      id_(kNoId),
      user_(desc.user),
      shape_(usableShape(desc.shape)),
      trigger_(desc.isTrigger),
      enabled_(desc.enabled),
      layer_(desc.layer >= 0 && desc.layer < kLayerCount ? desc.layer : kDefaultLayer),
      friction_(desc.friction),
      restitution_(desc.restitution),
      worldPose_(limits::usable(desc.pose) ? desc.pose : Pose{}) {
  if (shape_.type == ShapeType::Mesh && !shape_.mesh) {
    throw std::invalid_argument("mesh collider has no mesh");
  }
  rebuildShape();
  id_ = world.registerCollider(this);
  place();
}

// The link to the body is cut only after unplace(), which needs body_ to rebuild the compound of a
// child.
Collider::~Collider() {
  world_->endContacts(id_);
  unplace();
  if (body_) {
    auto& list = body_->colliders_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    body_ = nullptr;
  }
  world_->unregisterCollider(this);
}

// Replaces btShape_ and so destroys the old shape: the collider must be out of the world first,
// and place() then hands the new pointer to object_.
void Collider::rebuildShape() {
  const glm::vec3 s = glm::abs(shape_.scale);
  std::unique_ptr<btCollisionShape> shape;
  switch (shape_.type) {
    case ShapeType::Box: {
      glm::vec3 half = glm::max(glm::abs(shape_.size) * s * 0.5f, glm::vec3(kMinExtent));
      shape = std::make_unique<btBoxShape>(toBt(half));
      break;
    }
    case ShapeType::Sphere: {
      // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 3, 2)
      // gives 1.5.
      float r = std::max(std::abs(shape_.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
      shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ShapeType::Capsule: {
      // With direction 1, radius 0.5, height 2 and scale (2, 3, 1), the radius becomes 1 and the
      // segment 2 * 3 - 2 = 4. A height below two radii leaves a segment of 0, which is a sphere.
      int axis = std::clamp(shape_.direction, 0, 2);
      float axisScale = s[axis];
      float radialScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(std::abs(shape_.radius) * radialScale, kMinExtent);
      // Bullet measures between the cap centres; the game measures end to end.
      float between = std::max(std::abs(shape_.height) * axisScale - 2.0f * r, 0.0f);
      if (axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, between);
      else if (axis == 1)
        shape = std::make_unique<btCapsuleShape>(r, between);
      else
        shape = std::make_unique<btCapsuleShapeZ>(r, between);
      break;
    }
    case ShapeType::Mesh: {
      if (!shape_.mesh) throw std::invalid_argument("mesh collider has no mesh");
      glm::vec3 ms = glm::max(s, glm::vec3(kMinExtent));
      shape = std::make_unique<btScaledBvhTriangleMeshShape>(shape_.mesh->bvh(), toBt(ms));
      break;
    }
  }
  // Leads back to the collider even from inside a compound, where the object's own user pointer
  // holds the body.
  shape->setUserPointer(this);
  btShape_ = std::move(shape);
}

// Lack of contact response is a flag on a whole Bullet object, so a trigger cannot share the
// body's; a BVH triangle mesh cannot be part of a dynamic body.
bool Collider::wantsOwnObject() const {
  return body_ == nullptr || trigger_ || shape_.type == ShapeType::Mesh;
}

// Centre and scale may each be within limits while their product is not: 1e5 * 1e5 is held to 1e7.
Pose Collider::shapeOffset() const {
  Pose centre{glm::clamp(shape_.center * shape_.scale, glm::vec3(-limits::kWorld), glm::vec3(limits::kWorld)),
              glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  return (body_ ? local_ : worldPose_) * centre;
}

// Does nothing when already placed or when the collider or its body is disabled, so callers need
// not check.
void Collider::place() {
  if (placement_ != Placement::None || !enabled_) return;
  if (body_ && !body_->enabled_) return;
  if (body_ && !wantsOwnObject()) {
    // Set before rebuild(), as in unplace(), so that the body sees the new state while it
    // rebuilds.
    placement_ = Placement::Child;
    body_->rebuild();
    return;
  }
  if (!object_) object_ = std::make_unique<btCollisionObject>();
  object_->setCollisionShape(btShape_.get());
  object_->setUserPointer(this);
  object_->setUserIndex(kTagCollider);
  object_->setFriction(friction_);
  object_->setRestitution(restitution_);
  int flags = 0;
  if (trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  int group = 0;
  int mask = 0;
  if (body_) {
    // Moves with its body; the solver sees it as fixed geometry.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    placement_ = Placement::Satellite;
    group = btBroadphaseProxy::DefaultFilter;
    mask = btBroadphaseProxy::AllFilter;
    // Its transform is set by hand rather than by the solver, so it must not fall asleep while its
    // body moves.
    object_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    placement_ = Placement::Static;
    group = btBroadphaseProxy::StaticFilter;
    // Static objects leave each other out, which saves pairs that could not move; satellites still
    // meet both kinds.
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  }
  object_->setCollisionFlags(flags);
  if (placement_ == Placement::Satellite) {
    object_->setWorldTransform(toBt(body_->pose() * shapeOffset()));
  } else {
    object_->setWorldTransform(toBt(shapeOffset()));
  }
  // Bullet computes the broadphase box from the shape and transform on adding, so both are set
  // beforehand.
  world_->bt()->addCollisionObject(object_.get(), group, mask);
  world_->touch();
}

void Collider::unplace() {
  Placement was = placement_;
  placement_ = Placement::None;
  if (was == Placement::Static || was == Placement::Satellite) {
    world_->bt()->removeCollisionObject(object_.get());
    world_->touch();
  } else if (was == Placement::Child) {
    body_->rebuild();
  }
}

// Bullet does not notice a transform written directly, hence the explicit box update.
void Collider::syncSatellite() {
  if (placement_ != Placement::Satellite) return;
  object_->setWorldTransform(toBt(body_->pose() * shapeOffset()));
  world_->bt()->updateSingleAabb(object_.get());
}

// Called while the body can still give its pose, which is read before body_ is cleared. It avoids
// unplace(), which would rebuild the compound of a body that is going away. An enabled collider
// then stays on as a static one.
void Collider::bodyGone() {
  Pose here = worldPose();
  if (placement_ == Placement::Satellite) world_->bt()->removeCollisionObject(object_.get());
  // A child needs no removal: the compound goes with the body.
  placement_ = Placement::None;
  body_ = nullptr;
  worldPose_ = here;
  place();
}

void Collider::setShape(const Shape& shape) {
  if (shape.type == ShapeType::Mesh && !shape.mesh) {
    throw std::invalid_argument("mesh collider has no mesh");
  }
  bool wasPlaced = placement_ != Placement::None;
  if (wasPlaced) unplace();
  shape_ = usableShape(shape);
  rebuildShape();
  if (wasPlaced) place();
}

// On a body this can switch a collider between child and satellite, so it is placed anew instead
// of having a flag flipped.
void Collider::setTrigger(bool trigger) {
  if (trigger == trigger_) return;
  bool wasPlaced = placement_ != Placement::None;
  if (wasPlaced) unplace();
  trigger_ = trigger;
  if (wasPlaced) place();
}

void Collider::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    place();
  } else {
    // Contacts are ended by id before the object leaves the world, as in the destructor.
    world_->endContacts(id_);
    unplace();
  }
}

// Only filtering changes, so the collider stays placed. A child has no object of its own and
// refilters the body's.
void Collider::setLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount || layer == layer_) return;
  layer_ = layer;
  if (placement_ == Placement::Child) {
    body_->refreshLayers();
    world_->refilter(body_->bt());
  } else if (placement_ != Placement::None) {
    world_->refilter(object_.get());
  }
}

void Collider::setMaterial(float friction, float restitution) {
  friction_ = friction;
  restitution_ = restitution;
  if (object_) {
    object_->setFriction(friction);
    object_->setRestitution(restitution);
  }
  if (placement_ == Placement::Child) body_->applyMaterial();
}

void Collider::attach(Body& body, const Pose& localPose) {
  if (body_ == &body) {
    setLocalPose(localPose);
    return;
  }
  // Must run before body_ changes, so that the old body is the one rebuilt.
  unplace();
  if (body_) {
    auto& list = body_->colliders_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  body_ = &body;
  local_ = localPose;
  body.colliders_.push_back(this);
  place();
}

void Collider::detach() {
  if (!body_) return;
  // Taken before the link is cut, since the world pose depends on the body.
  Pose here = worldPose();
  unplace();
  auto& list = body_->colliders_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  body_ = nullptr;
  worldPose_ = here;
  place();
}

// This and setWorldPose() hand over to each other only in opposite states of body_, so they cannot
// loop.
void Collider::setLocalPose(const Pose& localPose) {
  if (!limits::usable(localPose)) return;  // stays where it was
  if (!body_) {
    setWorldPose(localPose);
    return;
  }
  local_ = localPose;
  if (placement_ == Placement::Child)
    body_->updateChildPose(*this);
  else
    syncSatellite();
}

Pose Collider::worldPose() const { return body_ ? body_->pose() * local_ : worldPose_; }

void Collider::setWorldPose(const Pose& pose) {
  if (!limits::usable(pose)) return;  // stays where it was
  if (body_) {
    // With an unturned body at (10, 0, 0), a world position of (12, 0, 0) becomes (2, 0, 0)
    // locally.
    setLocalPose(body_->pose().inverse() * pose);
    return;
  }
  worldPose_ = pose;
  if (placement_ == Placement::Static) {
    object_->setWorldTransform(toBt(shapeOffset()));
    world_->bt()->updateSingleAabb(object_.get());
    world_->touch();
  }
}

bool Collider::inWorld() const { return placement_ != Placement::None; }

// A child's transform is worked out from the body; other placements read the one last given to
// their object.
std::pair<glm::vec3, glm::vec3> Collider::bounds() const {
  if (placement_ == Placement::None) return {glm::vec3(0.0f), glm::vec3(0.0f)};
  btTransform t =
      placement_ == Placement::Child ? toBt(body_->pose() * shapeOffset()) : object_->getWorldTransform();
  btVector3 lo, hi;
  btShape_->getAabb(t, lo, hi);
  return {fromBt(lo), fromBt(hi)};
}

}  // namespace at::phys
