/*
 * Couples a game object's transform and settings to one simulated body. onEnable creates the body
 * the first time and later only switches it on again; onDisable switches it off, and onDestroy
 * frees it. Before a step syncToBody pushes changed settings and a moved transform into the body,
 * and after the step syncFromBody writes the body's pose back. Both share lastPose_, which tells a
 * move by game code from physics' own write. showInterpolated puts a smoothed pose in the
 * transform for display, and restoreAfterFrame has to take it out again before the next
 * syncToBody, which would otherwise read it as a move.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace at {

AT_REGISTER(Rigidbody)

void Rigidbody::describe(Type<Rigidbody>& t) {
  // A write to one of the plain fields waits in the component until the next applyConfig, while
  // the properties go through their accessors and reach an existing body at once.
  t.field("mass", &Rigidbody::mass)
      .range(1e-3, 1e6)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("interpolation", &Rigidbody::interpolation)
      .field("constraints", &Rigidbody::constraints)
      .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
      .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity)
      .property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass)
      .op("ResetCenterOfMass", &Rigidbody::resetCenterOfMass);
}

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

PhysicsSystem& Rigidbody::system() const { return PhysicsSystem::of(engine()); }

// Bodies need a unit rotation. lastPose_ is also taken from here, so the exact comparison in
// syncToBody sets like against like.
phys::Pose Rigidbody::transformPose() const {
  return {transform().position(), glm::normalize(transform().rotation())};
}

void Rigidbody::awake() { system(); }

// A body that already exists keeps its velocities and settings from before it was disabled; only
// its pose is taken afresh from the transform.
void Rigidbody::onEnable() {
  PhysicsSystem& sys = system();
  const phys::Pose here = transformPose();
  if (!body_) {
    phys::BodyDesc d;
    d.mass = mass;
    d.drag = drag;
    d.angularDrag = angularDrag;
    d.useGravity = useGravity;
    d.isKinematic = isKinematic;
    d.constraints = static_cast<std::uint32_t>(constraints);
    d.interpolate = interpolation != RigidbodyInterpolation::None;
    d.pose = here;
    body_ = std::make_unique<phys::Body>(sys.world(), d);
    // Matches what the description just carried, so the next applyConfig pushes nothing twice.
    applied_ = {mass, drag, angularDrag, useGravity, isKinematic, interpolation, constraints};
    // Left alone when unset, so that the body goes on finding its centre from its colliders.
    if (centerOfMass_) body_->setCenterOfMass(*centerOfMass_);
    body_->setVelocity(pendingVelocity_);
    body_->setAngularVelocity(pendingAngularVelocity_);
  } else {
    body_->setEnabled(true);
    // The object may have moved while the body was off. setPose also resets the previous pose, so
    // interpolation does not sweep in from the old place.
    body_->setPose(here);
  }
  lastPose_ = here;
  sys.add(this);
  // Colliders that came to life before this body move with it from now on.
  for (Collider* c : gameObject().getComponentsInChildren<Collider>(true)) {
    // A collider whose findRigidbody gives another body, such as one nested further down, stays
    // with that body.
    if (c->backend() && c->findRigidbody() == this) c->attachTo(this);
  }
}

// Colliders are detached while the body is still enabled, and events are delivered last, once the
// body is out. The body itself is kept for the next onEnable.
void Rigidbody::onDisable() {
  if (!body_) return;
  PhysicsSystem& sys = system();
  for (Collider* c : gameObject().getComponentsInChildren<Collider>(true)) {
    if (c->attachedRigidbody() == this) c->attachTo(nullptr);
  }
  body_->setEnabled(false);
  sys.remove(this);
  sys.deliverEvents();
}

void Rigidbody::onDestroy() {
  if (!body_) return;
  system().remove(this);
  body_.reset();
}

// Const, with mutable state, so that getters can call it too. applied_ holds the component's own
// values and not what the body made of them: a mass of 0 is held at 1e-4 by the body but recorded
// as 0, so it is pushed once and not at every call.
void Rigidbody::applyConfig() const {
  if (!body_) return;
  if (mass != applied_.mass) body_->setMass(mass);
  if (drag != applied_.drag) body_->setDrag(drag);
  if (angularDrag != applied_.angularDrag) body_->setAngularDrag(angularDrag);
  if (useGravity != applied_.useGravity) body_->setUseGravity(useGravity);
  if (isKinematic != applied_.isKinematic) body_->setKinematic(isKinematic);
  if (constraints != applied_.constraints) {
    body_->setConstraints(static_cast<std::uint32_t>(constraints));
  }
  if (interpolation != applied_.interpolation) {
    body_->setInterpolate(interpolation != RigidbodyInterpolation::None);
  }
  applied_ = {mass, drag, angularDrag, useGravity, isKinematic, interpolation, constraints};
}

void Rigidbody::syncToBody() {
  if (!body_) return;
  // Comes first so that a change of isKinematic has reached the body before movePose or setPose is
  // chosen below.
  applyConfig();
  const phys::Pose here = transformPose();
  // Exact equality is enough, because an untouched transform gives back the very values stored in
  // lastPose_.
  if (here.position == lastPose_.position && here.rotation == lastPose_.rotation) return;
  if (isKinematic)
    body_->movePose(here);
  else
    body_->setPose(here);
  lastPose_ = here;
}

void Rigidbody::syncFromBody() {
  if (!body_) return;
  // Told once per kind of problem, so a body that keeps going wrong does not
  // fill the log at every step.
  if (const char* problem = body_->takeProblem(); problem && problem != lastProblem_) {
    // The pointers are compared, not the text, which works because the body's messages are string
    // literals.
    lastProblem_ = problem;
    log::error("{} {}", describe(), problem);
  }
  if (!body_->enabled()) return;
  // A kinematic body moves only when game code moved it (its transform is
  // already there) or asked for movePosition / moveRotation.
  if (isKinematic && !movedByCode_) return;
  movedByCode_ = false;
  const phys::Pose p = body_->pose();
  transform().setPositionAndRotation(p.position, p.rotation);
  // Read back instead of storing p: the transform may round the pose when it turns it into local
  // values, and the smallest difference would look like a move by game code.
  lastPose_ = transformPose();
}

void Rigidbody::showInterpolated(float alpha) {
  if (interpolation == RigidbodyInterpolation::None || !body_ || !body_->isDynamic()) return;
  // Local values are kept and put back, so that bodies above and below this
  // one can be shown and restored in any order.
  trueLocal_ = {transform().localPosition(), transform().localRotation()};
  const phys::Pose p = body_->interpolatedPose(alpha);
  transform().setPositionAndRotation(p.position, p.rotation);
  // Read back for the same reason as lastPose_: restoreAfterFrame compares these values exactly.
  shownLocal_ = {transform().localPosition(), transform().localRotation()};
  showingInterpolated_ = true;
}

void Rigidbody::restoreAfterFrame() {
  if (!showingInterpolated_) return;
  showingInterpolated_ = false;
  // Game code that moved the object in the meantime keeps its move (the next
  // step takes it as a teleport).
  if (transform().localPosition() != shownLocal_.position ||
      transform().localRotation() != shownLocal_.rotation) {
    return;
  }
  // With the parent unmoved, the old local values give the same world pose as lastPose_, so the
  // next syncToBody sees no move.
  transform().setLocalPositionAndRotation(trueLocal_.position, trueLocal_.rotation);
}

Vec3 Rigidbody::velocity() const {
  applyConfig();
  return body_ ? body_->velocity() : pendingVelocity_;
}

// Before the first onEnable the value is parked in pendingVelocity_, which onEnable hands to the
// new body. Settings go first, since the body ignores a velocity while kinematic and drops the
// part along frozen axes.
void Rigidbody::setVelocity(Vec3 v) {
  applyConfig();
  if (body_)
    body_->setVelocity(v);
  else
    pendingVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
  applyConfig();
  return body_ ? body_->angularVelocity() : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  applyConfig();
  if (body_)
    body_->setAngularVelocity(w);
  else
    pendingAngularVelocity_ = w;
}

Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
  applyConfig();
  return body_ ? body_->pointVelocity(worldPoint) : pendingVelocity_;
}

// While an interpolated pose is shown this still gives the simulated position, not the smoothed
// one in the transform. A disabled body no longer follows its object, so the transform answers
// then.
Vec3 Rigidbody::position() const {
  return body_ && body_->enabled() ? body_->pose().position : transform().position();
}

Quat Rigidbody::rotation() const {
  return body_ && body_->enabled() ? body_->pose().rotation : transform().rotation();
}

void Rigidbody::setPosition(Vec3 p) {
  transform().setPosition(p);
  if (!body_) return;
  body_->setPose(transformPose());
  // Marks the move as already known to physics, so syncToBody does not teleport the body a second
  // time.
  lastPose_ = transformPose();
}

void Rigidbody::setRotation(Quat q) {
  transform().setRotation(q);
  if (!body_) return;
  body_->setPose(transformPose());
  lastPose_ = transformPose();
}

void Rigidbody::movePosition(Vec3 p) {
  if (!body_) {
    transform().setPosition(p);
    return;
  }
  applyConfig();
  // Starts from the body's pose, which movePose changes at once. A movePosition followed by a
  // moveRotation before the same step therefore adds up to one target with both.
  phys::Pose target = body_->pose();
  target.position = p;
  body_->movePose(target);
  // Lets syncFromBody write the pose to the transform, which it otherwise skips for a kinematic
  // body.
  movedByCode_ = true;
}

void Rigidbody::moveRotation(Quat q) {
  if (!body_) {
    transform().setRotation(q);
    return;
  }
  applyConfig();
  phys::Pose target = body_->pose();
  target.rotation = glm::normalize(q);
  body_->movePose(target);
  movedByCode_ = true;
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
  applyConfig();
  if (body_) body_->addForce(force, mode);
}

// Turns the force from the body's axes to world axes. With the body turned +90 degrees about y,
// (0, 0, 1) becomes (1, 0, 0).
void Rigidbody::addRelativeForce(Vec3 force, ForceMode mode) { addForce(rotation() * force, mode); }

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
  applyConfig();
  if (body_) body_->addTorque(torque, mode);
}

void Rigidbody::addRelativeTorque(Vec3 torque, ForceMode mode) { addTorque(rotation() * torque, mode); }

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  applyConfig();
  if (body_) body_->addForceAtPosition(force, worldPoint, mode);
}

Vec3 Rigidbody::centerOfMass() const {
  if (body_) return body_->centerOfMass();
  return centerOfMass_.value_or(Vec3(0.0f));
}

void Rigidbody::setCenterOfMass(Vec3 local) {
  // Kept here as well, so that a value set before the body exists is applied by onEnable.
  centerOfMass_ = local;
  if (body_) body_->setCenterOfMass(local);
}

void Rigidbody::resetCenterOfMass() {
  centerOfMass_.reset();
  if (body_) body_->resetCenterOfMass();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (body_ && body_->enabled()) return body_->worldCenterOfMass();
  return transform().transformPoint(centerOfMass());
}

// Every flag in axis has to be set. With X and Y frozen (2 | 4 = 6), FreezePositionY gives true,
// but FreezePosition (14) gives false because 6 & 14 is 6.
bool Rigidbody::frozen(RigidbodyConstraints axis) const {
  return (static_cast<int>(constraints) & static_cast<int>(axis)) == static_cast<int>(axis);
}

}  // namespace at
