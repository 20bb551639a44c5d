/*
 * Sets the velocity and turn rate of the dog's rigid body once per physics step. fixedUpdate reads
 * the controls, trims the commanded speed if the body is held back, lets nextSpeed move it towards
 * its target, then aims it along the ground or keeps the fall. speed_ carries the command from one
 * step to the next, while grounded_ is worked out anew from a downward ray.
 */
#include "modes/dog/DogController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DriverInput.h"
#include "platform/vehicle/MobileInputButtons.h"

namespace at {

AT_REGISTER(DogController)

void DogController::describe(Type<DogController>& t) {
  using D = DogController;
  t.field("runSpeed", &D::runSpeed)
      .field("reverseSpeed", &D::reverseSpeed)
      .field("acceleration", &D::acceleration)
      .field("deceleration", &D::deceleration)
      .field("turnSpeed", &D::turnSpeed)
      .field("runTurnFactor", &D::runTurnFactor)
      .field("groundProbe", &D::groundProbe)
      .field("bodyHeight", &D::bodyHeight)
      .field("canControl", &D::canControl)
      .field("controlsRig", &D::controlsRig)
      .field("mobileInput", &D::mobileInput)
      .op("SetCanControl", &D::setCanControl)
      .op("speed", &D::speed)
      .op("signedSpeed", &D::signedSpeed)
      .op("grounded", &D::grounded)
      .op("controlled", &D::controlled);
}

namespace {

// The ground ray sees neither the dog itself (the "Player" layer) nor triggers.
int groundMask(const Engine& e) {
  int mask = kDefaultRaycastLayers;
  const int player = e.layerIndex("Player");
  if (player >= 0) mask &= ~(1 << player);
  return mask;
}

}  // namespace

Rigidbody* DogController::body() const { return getComponent<Rigidbody>(); }

float DogController::speed() const {
  const Rigidbody* rb = body();
  return rb ? glm::length(rb->velocity()) : 0.0f;
}

void DogController::setCanControl(bool on) { canControl = on; }

bool DogController::controlled() const {
  if (!canControl) return false;
  const GameObject* rig = controlsRig.get();
  // No rig set counts as shown, which leaves canControl alone to decide.
  return !rig || rig->activeInHierarchy();
}

// The commanded speed starts from zero when the dog is enabled again.
void DogController::onDisable() { speed_ = 0.0f; }

float DogController::nextSpeed(float current, float throttle, float brake, float handbrake, float dt) const {
  float target = std::clamp(throttle, 0.0f, 1.0f) * runSpeed - std::clamp(brake, 0.0f, 1.0f) * reverseSpeed;
  if (handbrake > 0.5f) target = 0.0f;
  // Speeding up takes the acceleration; slowing down, turning back or
  // stopping the quicker deceleration.
  const bool speedingUp = std::abs(target) > std::abs(current) && target * current >= 0.0f;
  // With the default values and a step of 0.02 s, full throttle from rest gives 0.18 m/s; full
  // brake at 6 m/s aims for -1.5 and takes off 0.28, leaving 5.72.
  return moveTowards(current, target, (speedingUp ? acceleration : deceleration) * dt);
}

void DogController::fixedUpdate() {
  Rigidbody* rb = body();
  if (!rb || rb->isKinematic) return;
  const float dt = Time::deltaTime();
  DriverInputs in;
  if (controlled()) {
    if (!mobileInput)
      if (const GameObject* rig = controlsRig.get()) mobileInput = rig->getComponent<MobileInputButtons>();
    in = readDriverInputs(mobileInput, lookForControlsIn_);
  }

  Vec3 forward = rb->rotation() * Vec3(0, 0, 1);
  forward.y = 0.0f;
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : Vec3(0, 0, 1);
  const Vec3 velocity = rb->velocity();

  // A dog held up by a fence or a wall stops pushing: the commanded speed
  // falls back to what it really makes over the ground.
  const float along = glm::dot(velocity, forward);
  // Commanded 6 m/s but making no way against a wall, the dog drops to a command of 1 before
  // nextSpeed adds its step. The max keeps a forward command from turning into a reverse one.
  if (speed_ > 0.0f && along < speed_ - 1.0f) speed_ = std::max(along + 1.0f, 0.0f);
  if (speed_ < 0.0f && along > speed_ + 1.0f) speed_ = std::min(along - 1.0f, 0.0f);
  speed_ = nextSpeed(speed_, in.throttle, in.brake, in.handbrake, dt);

  const float pace = runSpeed > 0.0f ? std::min(std::abs(speed_) / runSpeed, 1.0f) : 0.0f;
  // At the defaults, full steering turns 170 degrees per second at a standstill, 136 at half speed
  // and 102 at full run.
  const float turn = in.steer * turnSpeed * (1.0f + (runTurnFactor - 1.0f) * pace);
  rb->setAngularVelocity(Vec3(0.0f, glm::radians(turn), 0.0f));

  const Vec3 feet = rb->position();
  const Vec3 from = feet + Vec3(0.0f, bodyHeight, 0.0f);
  auto hit = PhysicsSystem::of(engine()).raycast(from, Vec3(0, -1, 0), bodyHeight + groundProbe,
                                                 groundMask(engine()), QueryTriggerInteraction::Ignore);
  // A body rising at 2 m/s or more counts as airborne even over ground, so its upward speed is
  // kept.
  grounded_ = hit.has_value() && velocity.y < 2.0f;
  Vec3 move = forward * speed_;
  if (grounded_) {
    // Along the slope underfoot, pressed lightly onto it.
    const Vec3 n = hit->normal;
    move -= n * glm::dot(move, n);
    move.y -= 0.5f;
  } else {
    // forward is flat, so without this the fall would be reset to zero in every step.
    move.y = velocity.y;
  }
  rb->setVelocity(move);
}

}  // namespace at
