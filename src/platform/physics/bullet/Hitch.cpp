/*
 * Couples two bodies at a shared point with a Bullet constraint that locks sliding and limits
 * turning. As a listener on both bodies it keeps the constraint in the world only while both are
 * enabled, and recomputes its frames when a centre of mass moves. Once either body is destroyed,
 * the hitch lets go of both for good.
 */
#include "platform/physics/bullet/Hitch.h"

#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/World.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>

namespace at::phys {

namespace {

// Bullet measures frames from the centre of mass: anchor (0, 1, -3) with the centre at (0, 0.5, 0)
// gives (0, 0.5, -3).
btTransform frameAt(const glm::vec3& anchor, const Body& body) {
  return btTransform(btQuaternion::getIdentity(), toBt(anchor - body.centerOfMass()));
}

}  // namespace

Hitch::Hitch(World& world, Body& tractor, Body& trailer, const HitchDesc& desc)
    : world_(&world), tractor_(&tractor), trailer_(&trailer), desc_(desc) {
  // Yaw turns first so that its wide range never meets the Euler
  // singularity, which lies on the middle axis (pitch, kept small).
  joint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*tractor.bt(), *trailer.bt(),
                                                            frameAt(desc.anchorOnTractor, tractor),
                                                            frameAt(desc.anchorOnTrailer, trailer), RO_YXZ);
  // Equal lower and upper limits lock an axis.
  joint_->setLinearLowerLimit(btVector3(0, 0, 0));
  joint_->setLinearUpperLimit(btVector3(0, 0, 0));
  const float pitch = glm::radians(desc.pitchLimit);
  const float yaw = glm::radians(desc.yawLimit);
  const float roll = glm::radians(desc.rollLimit);
  joint_->setAngularLowerLimit(btVector3(-pitch, -yaw, -roll));
  joint_->setAngularUpperLimit(btVector3(pitch, yaw, roll));
  tractor.addListener(this);
  trailer.addListener(this);
  attach();
}

Hitch::~Hitch() {
  detach();
  if (tractor_) tractor_->removeListener(this);
  if (trailer_) trailer_->removeListener(this);
}

void Hitch::attach() {
  if (inWorld_ || !connected() || !tractor_->enabled() || !trailer_->enabled()) return;
  // The flag turns off collisions between the two coupled bodies.
  world_->bt()->addConstraint(joint_.get(), true);
  inWorld_ = true;
}

void Hitch::detach() {
  if (!inWorld_) return;
  world_->bt()->removeConstraint(joint_.get());
  inWorld_ = false;
}

// The constraint refers to both rigid bodies, so it leaves the world first. Only the surviving
// body is asked to drop the listener.
void Hitch::bodyDestroyed(Body& body) {
  detach();
  Body* other = &body == tractor_ ? trailer_ : tractor_;
  if (other) other->removeListener(this);
  tractor_ = nullptr;
  trailer_ = nullptr;
}

void Hitch::bodyEnabledChanged(Body&) {
  if (tractor_ && trailer_ && tractor_->enabled() && trailer_->enabled())
    attach();
  else
    detach();
}

void Hitch::bodyCenterOfMassChanged(Body&) { updateFrames(); }

void Hitch::updateFrames() {
  if (!connected()) return;
  joint_->setFrames(frameAt(desc_.anchorOnTractor, *tractor_), frameAt(desc_.anchorOnTrailer, *trailer_));
}

// Both headings are flattened onto the plane across the tractor's up axis. Tractor heading +z and
// trailer +x give a cross product along +y, so +90; a heading too near the up axis gives 0.
float Hitch::articulation() const {
  if (!connected()) return 0.0f;
  glm::quat tr = tractor_->pose().rotation;
  glm::vec3 up = tr * glm::vec3(0, 1, 0);
  glm::vec3 a = tr * glm::vec3(0, 0, 1);
  glm::vec3 b = trailer_->pose().rotation * glm::vec3(0, 0, 1);
  a -= up * glm::dot(a, up);
  b -= up * glm::dot(b, up);
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return 0.0f;
  a /= la;
  b /= lb;
  float s = glm::dot(glm::cross(a, b), up);
  return glm::degrees(std::atan2(s, glm::dot(a, b)));
}

}  // namespace at::phys
