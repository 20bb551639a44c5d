/*
 * Wraps one Bullet rigid body whose origin is the centre of mass, while callers see the pose of
 * the carrying object; pose and setBtFromPose convert between the two through com_. Attached
 * colliders are either children of one compound shape or satellites with a collision object of
 * their own. rebuild puts the compound, centre, mass and world entry together again when the body
 * is switched on or off or its centre is set or reset. beginStep records where a step starts, and
 * keepUsable goes back there if the result cannot be held. A refused value leaves a message in
 * problem_ until takeProblem collects it.
 */
#include "platform/physics/bullet/Body.h"

#include "platform/physics/bullet/Collider.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/Limits.h"
#include "platform/physics/bullet/World.h"

#include <algorithm>
#include <cmath>

namespace at::phys {

namespace {

// Above zero because Bullet takes a mass of zero to mean a body that forces cannot move.
constexpr float kMinMass = 1e-4f;
constexpr float kPi = 3.14159265358979f;

// Volume of a primitive, to weigh it when finding the centre of mass.
float volumeOf(const btCollisionShape* shape) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      // Half extents, so each side counts double: a unit cube gives 8 * 0.5 * 0.5 * 0.5 = 1.
      return 8.0f * h.x() * h.y() * h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape*>(shape)->getRadius();
      return 4.0f / 3.0f * kPi * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(shape);
      float r = c->getRadius();
      // A cylinder between the cap centres plus the two half-sphere caps, which make one full
      // sphere.
      return kPi * r * r * (2.0f * c->getHalfHeight()) + 4.0f / 3.0f * kPi * r * r * r;
    }
    default:
      // Other shapes weigh nothing, so they do not pull the centre of mass towards them.
      return 0.0f;
  }
}

}  // namespace

// The Bullet body starts on the placeholder sphere, as no collider is attached yet. Pose, mass and
// damping are set before it enters the world.
Body::Body(World& world, const BodyDesc& desc)
    : world_(&world),
      id_(kNoId),
      user_(desc.user),
      enabled_(desc.enabled),
      mass_(limits::within(desc.mass, kMinMass, limits::kMass, 1.0f)),
      drag_(std::max(desc.drag, 0.0f)),
      angularDrag_(std::max(desc.angularDrag, 0.0f)),
      useGravity_(desc.useGravity),
      kinematic_(desc.isKinematic),
      constraints_(desc.constraints),
      interpolate_(desc.interpolate),
      previousPose_(limits::usable(desc.pose) ? desc.pose : Pose{}) {
  compound_ = std::make_unique<btCompoundShape>(true, 0);
  placeholder_ = std::make_unique<btSphereShape>(0.5f);
  btVector3 inertia(0, 0, 0);
  placeholder_->calculateLocalInertia(mass_, inertia);
  // No motion state is given, so the body's world transform is the one place where its pose is
  // read and written.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, placeholder_.get(), inertia);
  rb_ = std::make_unique<btRigidBody>(info);
  rb_->setUserPointer(this);
  rb_->setUserIndex(kTagBody);
  // Bodies never sleep: trigger stays must keep coming for a vehicle at rest.
  rb_->setActivationState(DISABLE_DEACTIVATION);
  // Without this flag addRigidBody would overwrite the body's gravity with the world's, undoing
  // useGravity = false at each entry.
  rb_->setFlags(rb_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb_->setFriction(0.6f);
  id_ = world.registerBody(this);
  setBtFromPose(desc.pose, true);
  applyMassProps();
  applyDamping();
  if (enabled_) addToWorld();
}

// Listeners are told first, while the body is still whole. Both lists are copied because the
// callbacks may change them, and colliders_ is emptied before the colliders hear that the body is
// gone.
Body::~Body() {
  auto listeners = listeners_;
  for (auto* l : listeners) l->bodyDestroyed(*this);
  listeners_.clear();
  auto colliders = colliders_;
  colliders_.clear();
  for (auto* c : colliders) c->bodyGone();
  removeFromWorld();
  world_->unregisterBody(this);
}

void Body::addToWorld() {
  if (inWorld_) return;
  world_->touch();
  world_->bt()->addRigidBody(rb_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  inWorld_ = true;
}

void Body::removeFromWorld() {
  if (!inWorld_) return;
  world_->touch();
  world_->bt()->removeRigidBody(rb_.get());
  inWorld_ = false;
}

// Bullet sorts a body as static or moving when it is added and keeps contact pairs for its shape,
// so a change of either needs a fresh entry. Does nothing for a body outside the world.
void Body::readd() {
  if (!inWorld_) return;
  removeFromWorld();
  addToWorld();
}

void Body::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) {
    for (auto* c : colliders_) {
      if (c->placement_ == Collider::Placement::None) continue;
      // Contacts are ended while the collider still has its placement; after that it counts as
      // being nowhere.
      world_->endContacts(c->id());
      if (c->placement_ == Collider::Placement::Satellite) {
        world_->bt()->removeCollisionObject(c->object_.get());
      }
      c->placement_ = Collider::Placement::None;
    }
    // Goes before rebuild, whose readd then finds the body outside the world and does not put it
    // back.
    removeFromWorld();
    rebuild();
  } else {
    addToWorld();
    for (auto* c : colliders_) {
      if (!c->enabled_) continue;
      if (c->wantsOwnObject())
        c->place();
      else
        c->placement_ = Collider::Placement::Child;
    }
    rebuild();
  }
  auto listeners = listeners_;
  for (auto* l : listeners) l->bodyEnabledChanged(*this);
}

// Mean of the child positions weighted by volume. A box of volume 1 at x = 0 and one of volume 3
// at x = 4 give 12 / 4 = 3. Satellites do not count, and with no volume at all the centre is the
// frame's origin.
glm::vec3 Body::autoCenterOfMass() const {
  glm::vec3 sum(0.0f);
  float total = 0.0f;
  for (auto* c : colliders_) {
    if (c->placement_ != Collider::Placement::Child) continue;
    float v = volumeOf(c->btShape_.get());
    sum += c->shapeOffset().position * v;
    total += v;
  }
  return total > 0.0f ? sum / total : glm::vec3(0.0f);
}

void Body::rebuild() {
  // Has to be read before com_ changes, because pose() subtracts com_ from Bullet's origin.
  Pose here = pose();
  glm::vec3 oldCom = com_;
  com_ = explicitCom_ ? *explicitCom_ : autoCenterOfMass();
  while (compound_->getNumChildShapes() > 0) {
    compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
  }
  // Bullet's origin is the centre of mass, so children shift the other way: with the centre at (0,
  // 1, 0), a child at (0, 3, 0) sits at (0, 2, 0) in the compound.
  const Pose toCom{-com_, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  for (auto* c : colliders_) {
    if (c->placement_ != Collider::Placement::Child) continue;
    compound_->addChildShape(toBt(toCom * c->shapeOffset()), c->btShape_.get());
  }
  childCount_ = compound_->getNumChildShapes();
  compound_->recalculateLocalAabb();
  // An empty compound has no extent to take inertia from, so the placeholder sphere stands in.
  rb_->setCollisionShape(childCount_ > 0 ? static_cast<btCollisionShape*>(compound_.get())
                                         : placeholder_.get());
  refreshLayers();
  applyMaterial();
  // The body's frame stays where it was; only the centre of mass moves in it.
  btTransform t = toBt(Pose{here.position + here.rotation * com_, here.rotation});
  rb_->setWorldTransform(t);
  // Moved along with the world transform; otherwise a kinematic body would get a velocity from the
  // mere shift of its centre.
  rb_->setInterpolationWorldTransform(t);
  // Inertia depends on the new shape, so this follows setCollisionShape.
  applyMassProps();
  readd();
  syncSatellites();
  if (com_ != oldCom) {
    auto listeners = listeners_;
    for (auto* l : listeners) l->bodyCenterOfMassChanged(*this);
  }
}

// Moves one child in place without a full rebuild. The child is found by its shape pointer, and
// com_ is used as it stands.
void Body::updateChildPose(const Collider& child) {
  const Pose toCom{-com_, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  for (int i = 0; i < compound_->getNumChildShapes(); ++i) {
    if (compound_->getChildShape(i) == child.btShape_.get()) {
      compound_->updateChildTransform(i, toBt(toCom * child.shapeOffset()), true);
      world_->touch();
      // Bullet's broadphase holds its own box for the body; refreshing it lets queries before the
      // next step find the moved shape.
      if (inWorld_) world_->bt()->updateSingleAabb(rb_.get());
      return;
    }
  }
}

void Body::refreshLayers() {
  childLayers_ = 0;
  for (auto* c : colliders_) {
    if (c->placement_ == Collider::Placement::Child) childLayers_ |= layerBit(c->layer());
  }
}

// Bullet keeps one friction and one restitution per body, so the first child in colliders_ decides
// for the whole compound. Without a child the values stay as they were.
void Body::applyMaterial() {
  for (auto* c : colliders_) {
    if (c->placement_ != Collider::Placement::Child) continue;
    rb_->setFriction(c->friction());
    rb_->setRestitution(c->restitution());
    return;
  }
}

// Brings everything that hangs on mass, shape, kinematic state and constraints into line. A
// kinematic body has zero mass in Bullet, but mass_ is kept for when it turns dynamic again.
void Body::applyMassProps() {
  if (kinematic_) {
    rb_->setCollisionFlags(rb_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb_->setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    rb_->setCollisionFlags(rb_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    rb_->getCollisionShape()->calculateLocalInertia(mass_, inertia);
    rb_->setMassProps(mass_, inertia);
  }
  // A factor of 0 cancels motion on an axis: FreezePositionX with FreezeRotationY gives linear (0,
  // 1, 1) and angular (1, 0, 1).
  auto freeOf = [this](std::uint32_t bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
  rb_->setLinearFactor(btVector3(freeOf(FreezePositionX), freeOf(FreezePositionY), freeOf(FreezePositionZ)));
  rb_->setAngularFactor(btVector3(freeOf(FreezeRotationX), freeOf(FreezeRotationY), freeOf(FreezeRotationZ)));
  // setMassProps changes only the local inertia; the world-space tensor has to be worked out again
  // from it.
  rb_->updateInertiaTensor();
  applyGravity();
}

void Body::applyDamping() {
  // Bullet scales velocity by (1 - damping) to the power of the time step, so the drag values are
  // converted before they are handed over.
  rb_->setDamping(world_->linearDampingFor(drag_), world_->linearDampingFor(angularDrag_));
}

void Body::applyGravity() { rb_->setGravity(useGravity_ ? toBt(world_->gravity()) : btVector3(0, 0, 0)); }

void Body::setMass(float mass) {
  if (!std::isfinite(mass)) {
    problem_ = "was given a mass that is not a number; it keeps its mass";
    return;
  }
  mass_ = std::clamp(mass, kMinMass, limits::kMass);
  applyMassProps();
}

void Body::setDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  applyDamping();
}

void Body::setAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  applyDamping();
}

void Body::setUseGravity(bool use) {
  useGravity_ = use;
  applyGravity();
}

void Body::setKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  // Starts a newly kinematic body from rest: Bullet derives its velocity from the gap between
  // these two transforms.
  rb_->setInterpolationWorldTransform(rb_->getWorldTransform());
  applyMassProps();
  readd();
}

void Body::setConstraints(std::uint32_t constraints) {
  // Bits outside the freeze flags are dropped.
  constraints_ = constraints & FreezeAll;
  applyMassProps();
  // Motion along a frozen axis stops at once.
  rb_->setLinearVelocity(rb_->getLinearVelocity() * rb_->getLinearFactor());
  rb_->setAngularVelocity(rb_->getAngularVelocity() * rb_->getAngularFactor());
}

void Body::setCenterOfMass(glm::vec3 local) {
  if (!limits::withinWorld(local)) {
    problem_ = "was given a centre of mass the physics cannot hold; it keeps its own";
    return;
  }
  explicitCom_ = local;
  rebuild();
}

void Body::resetCenterOfMass() {
  explicitCom_.reset();
  rebuild();
}

glm::vec3 Body::worldCenterOfMass() const { return fromBt(rb_->getWorldTransform().getOrigin()); }

// Goes from the centre of mass back to the object's frame. With com_ at (0, 1, 0), no rotation and
// Bullet's origin at (0, 5, 0), the pose is at (0, 4, 0).
Pose Body::pose() const {
  Pose p = fromBt(rb_->getWorldTransform());
  p.position -= p.rotation * com_;
  return p;
}

void Body::setBtFromPose(const Pose& pose, bool resetInterpolation) {
  if (!limits::usable(pose)) {
    problem_ = "was given a position or rotation the physics cannot hold; it stays where it was";
    return;
  }
  // The offset com_ is turned by this rotation, so it has to be of unit length first.
  glm::quat r = glm::normalize(pose.rotation);
  btTransform t = toBt(Pose{pose.position + r * com_, r});
  rb_->setWorldTransform(t);
  // When left behind, the interpolation transform marks where a kinematic move starts. Bullet
  // divides the gap by the step to get the velocity that pushes other bodies: 0.1 units in a 0.02
  // s step is 5 units per second.
  if (resetInterpolation) rb_->setInterpolationWorldTransform(t);
  rb_->updateInertiaTensor();
  if (inWorld_) world_->bt()->updateSingleAabb(rb_.get());
  world_->touch();
}

void Body::setPose(const Pose& pose) {
  setBtFromPose(pose, true);
  // Taken from the body and not from the argument, since a refused pose leaves the body where it
  // was. Interpolation then has no gap to glide across.
  previousPose_ = this->pose();
  syncSatellites();
}

void Body::movePose(const Pose& pose) {
  setBtFromPose(pose, !kinematic_);
  syncSatellites();
}

// An alpha of 0.25 between x = 0 and x = 4 shows x = 1. Values outside 0 to 1 are clamped, so the
// result never runs ahead of the latest step.
Pose Body::interpolatedPose(float alpha) const {
  Pose now = pose();
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  return {glm::mix(previousPose_.position, now.position, alpha),
          glm::slerp(previousPose_.rotation, now.rotation, alpha)};
}

glm::vec3 Body::velocity() const { return fromBt(rb_->getLinearVelocity()); }

void Body::setVelocity(glm::vec3 v) {
  if (kinematic_) return;
  if (!limits::finite(v)) problem_ = "was given a velocity that is not a number; it stops instead";
  // The linear factor zeroes the parts along frozen axes, which setting a velocity in Bullet would
  // not do by itself.
  rb_->setLinearVelocity(toBt(limits::capped(v, limits::kSpeed)) * rb_->getLinearFactor());
}

glm::vec3 Body::angularVelocity() const { return fromBt(rb_->getAngularVelocity()); }

void Body::setAngularVelocity(glm::vec3 w) {
  if (kinematic_) return;
  if (!limits::finite(w)) problem_ = "was given a spin that is not a number; it stops spinning instead";
  rb_->setAngularVelocity(toBt(limits::capped(w, limits::kSpin)) * rb_->getAngularFactor());
}

// Adds the share of the spin, taken about the centre of mass: a spin of (0, 2, 0) at an offset of
// (3, 0, 0) contributes (0, 0, -6).
glm::vec3 Body::pointVelocity(glm::vec3 worldPoint) const {
  return fromBt(rb_->getVelocityInLocalPoint(toBt(worldPoint) - rb_->getCenterOfMassPosition()));
}

void Body::addForce(glm::vec3 f, ForceMode mode) {
  // Outside the world a force is dropped, so it does not pile up and act when the body comes back.
  if (kinematic_ || !inWorld_) return;
  if (!limits::finite(f)) {
    problem_ = "was given a force that is not a number; it was ignored";
    return;
  }
  btVector3 v = toBt(limits::capped(f, limits::kForce));
  // Forces act over the coming step, impulses at once. For a mass of 10, a value of 2 and a step
  // of 0.02 s, the speed gained is 0.004 for Force, 0.04 for Acceleration, 0.2 for Impulse and 2
  // for VelocityChange.
  switch (mode) {
    case ForceMode::Force:
      rb_->applyCentralForce(v);
      break;
    case ForceMode::Acceleration:
      rb_->applyCentralForce(v * mass_);
      break;
    case ForceMode::Impulse:
      rb_->applyCentralImpulse(v);
      break;
    case ForceMode::VelocityChange:
      rb_->applyCentralImpulse(v * mass_);
      break;
  }
}

void Body::addForceAtPosition(glm::vec3 f, glm::vec3 worldPoint, ForceMode mode) {
  if (kinematic_ || !inWorld_) return;
  if (!limits::finite(f) || !limits::withinWorld(worldPoint)) {
    problem_ = "was given a force or a point that is not a number; it was ignored";
    return;
  }
  btVector3 v = toBt(limits::capped(f, limits::kForce));
  // Bullet wants the point relative to the centre of mass; the further the force's line passes
  // from it, the more the body also spins.
  btVector3 rel = toBt(worldPoint) - rb_->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      rb_->applyForce(v, rel);
      break;
    case ForceMode::Acceleration:
      rb_->applyForce(v * mass_, rel);
      break;
    case ForceMode::Impulse:
      rb_->applyImpulse(v, rel);
      break;
    case ForceMode::VelocityChange:
      rb_->applyImpulse(v * mass_, rel);
      break;
  }
}

void Body::addTorque(glm::vec3 t, ForceMode mode) {
  if (kinematic_ || !inWorld_) return;
  if (!limits::finite(t)) {
    problem_ = "was given a torque that is not a number; it was ignored";
    return;
  }
  t = limits::capped(t, limits::kForce);
  btVector3 v = toBt(t);
  switch (mode) {
    case ForceMode::Force:
      rb_->applyTorque(v);
      break;
    case ForceMode::Acceleration:
      // Inertia differs by axis, so scaling by mass_ would not cancel it. The value is summed here
      // and beginStep turns it into a change of spin.
      pendingAngularAcceleration_ += t;
      break;
    case ForceMode::Impulse:
      rb_->applyTorqueImpulse(v);
      break;
    case ForceMode::VelocityChange:
      // Written straight to the angular velocity, so inertia plays no part; the factor keeps
      // frozen axes still.
      rb_->setAngularVelocity(rb_->getAngularVelocity() + v * rb_->getAngularFactor());
      break;
  }
}

// A speed that is finite but too high is only capped, and the body stays where it is. A place
// outside the world or a number that is not finite sends it back to previousPose_, at rest.
void Body::keepUsable() {
  const btTransform& t = rb_->getWorldTransform();
  const glm::vec3 v = fromBt(rb_->getLinearVelocity());
  const glm::vec3 w = fromBt(rb_->getAngularVelocity());
  if (limits::withinWorld(fromBt(t.getOrigin())) && limits::finite(fromBt(t).rotation) && limits::finite(v) &&
      limits::finite(w)) {
    if (glm::length(v) > limits::kSpeed) rb_->setLinearVelocity(toBt(limits::capped(v, limits::kSpeed)));
    return;
  }
  problem_ = "left the world or lost its speed to numbers the physics cannot hold; put back where it was";
  setBtFromPose(limits::usable(previousPose_) ? previousPose_ : Pose{}, true);
  rb_->setLinearVelocity(btVector3(0, 0, 0));
  rb_->setAngularVelocity(btVector3(0, 0, 0));
  // Forces left over from the failed step would otherwise act again in the next one.
  rb_->clearForces();
}

// Has to run before Bullet moves the body: previousPose_ serves both interpolation and keepUsable,
// and velocityBeforeStep_ keeps the speed from before contacts change it. A pending angular
// acceleration of 10 with a step of 0.02 s adds 0.2 to the spin, then is cleared so it acts once.
void Body::beginStep() {
  previousPose_ = pose();
  velocityBeforeStep_ = velocity();
  if (pendingAngularAcceleration_ != glm::vec3(0.0f)) {
    // Mass-independent: the whole step's change of spin, given up front.
    btVector3 dw = toBt(pendingAngularAcceleration_ * world_->fixedStep());
    rb_->setAngularVelocity(rb_->getAngularVelocity() + dw * rb_->getAngularFactor());
    pendingAngularAcceleration_ = glm::vec3(0.0f);
  }
}

// Satellites are not part of the compound, so Bullet does not carry them along with the body.
void Body::syncSatellites() {
  for (auto* c : colliders_) c->syncSatellite();
}

void Body::addListener(BodyListener* l) {
  // A listener added twice is kept once, so it hears of each change once and a single
  // removeListener is enough.
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) {
    listeners_.push_back(l);
  }
}

void Body::removeListener(BodyListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

}  // namespace at::phys
