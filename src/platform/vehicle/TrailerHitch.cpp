/*
 * Couples a trailer's body to the tractor's and gives it wheels of its own. The coupling is
 * attempted on enable and again in each physics step until both bodies are there, unless building
 * the wheels has failed. Once coupled, each step passes the tractor's braking on to the trailer's
 * wheels, and each frame puts the visible wheels where the simulated ones are. Wheels and hitch
 * are dropped together.
 */
#include "platform/vehicle/TrailerHitch.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"

namespace at {

AT_REGISTER(TrailerHitch)

void TrailerHitch::describe(Type<TrailerHitch>& t) {
  t.field("connectedBody", &TrailerHitch::connectedBody)
      .field("anchor", &TrailerHitch::anchor)
      .field("yawLimit", &TrailerHitch::yawLimit)
      .field("pitchLimit", &TrailerHitch::pitchLimit)
      .field("rollLimit", &TrailerHitch::rollLimit)
      .field("wheels", &TrailerHitch::wheels)
      .field("followTractorBrakes", &TrailerHitch::followTractorBrakes)
      .op("articulation", &TrailerHitch::articulation)
      .op("coupled", &TrailerHitch::coupled);
}

TrailerHitch::TrailerHitch() = default;
TrailerHitch::~TrailerHitch() = default;

Rigidbody* TrailerHitch::tractor() const {
  if (connectedBody) return connectedBody.get();
  // The search starts at the parent so that the trailer's own Rigidbody is not taken for the
  // tractor.
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (auto* rb = t->gameObject().getComponent<Rigidbody>()) return rb;
  }
  return nullptr;
}

bool TrailerHitch::ensureCoupling() {
  // Both halves have to be alive; if either check fails, the pair is dropped and built anew below.
  if (hitch_ && hitch_->connected() && wheels_ && wheels_->chassis()) return true;
  // One failed build stops further attempts by this component, which also keeps the error from
  // being logged every step.
  if (failed_) return false;
  auto* own = getComponent<Rigidbody>();
  Rigidbody* pulling = tractor();
  // A body that is not there yet is no failure: failed_ stays clear and the next physics step
  // tries again.
  if (!own || !own->body() || !pulling || !pulling->body()) return false;
  uncouple();
  phys::World& world = PhysicsSystem::of(engine()).world();
  phys::VehicleDesc d;
  for (const auto& w : wheels) {
    // A trailer's wheels roll free: nothing steers or drives them.
    phys::WheelDesc b = w.backendDesc();
    b.steer = b.drive = b.handbrake = false;
    d.wheels.push_back(b);
  }
  d.holdAtStandstill = false;
  d.coastDeceleration = 0.1f;
  try {
    wheels_ = std::make_unique<phys::Vehicle>(world, *own->body(), d);
  } catch (const std::exception& e) {
    log::error("{}: {}", Component::describe(), e.what());
    failed_ = true;
    return false;
  }
  // The fifth wheel is where the kingpin is now, in the tractor's frame.
  const Vec3 kingpin = transform().position() + transform().rotation() * anchor;
  phys::HitchDesc h;
  // Both anchors mark the same world point at this moment, so the hitch starts without a jerk.
  // Wherever the kingpin stands when coupling happens becomes the pivot on the tractor.
  h.anchorOnTrailer = anchor;
  // In the tractor's unscaled frame, as its body sees it.
  h.anchorOnTractor =
      glm::inverse(pulling->transform().rotation()) * (kingpin - pulling->transform().position());
  h.yawLimit = yawLimit;
  h.pitchLimit = pitchLimit;
  h.rollLimit = rollLimit;
  hitch_ = std::make_unique<phys::Hitch>(world, *pulling->body(), *own->body(), h);
  return true;
}

void TrailerHitch::uncouple() {
  // The hitch was built last and goes first.
  hitch_.reset();
  wheels_.reset();
}

void TrailerHitch::onEnable() { ensureCoupling(); }
void TrailerHitch::onDisable() { uncouple(); }
void TrailerHitch::onDestroy() { uncouple(); }

void TrailerHitch::fixedUpdate() {
  if (!ensureCoupling()) return;
  float brake = 0.0f;
  if (followTractorBrakes) {
    if (Rigidbody* t = tractor()) {
      if (auto* vc = t->getComponent<VehicleController>()) {
        // Only a brake pedal that slows the rig, not one that backs it up.
        if (vc->direction() > 0) brake = vc->brakeInput;
        // Rolling backwards, the throttle is what slows the rig, so a throttle of 0.6 brakes the
        // trailer by 0.6. At direction 0 only the handbrake below counts.
        if (vc->direction() < 0) brake = vc->throttleInput;
        // The handbrake travels as ordinary brake input because the trailer's wheels have their
        // handbrake flag turned off.
        brake = std::max(brake, vc->handbrakeInput);
      }
    }
  }
  wheels_->setInputs(0.0f, brake, 0.0f, 0.0f);
}

void TrailerHitch::update() {
  if (!wheels_ || !wheels_->chassis()) return;
  // The list can be edited after the wheels were built, so only indices present on both sides are
  // used.
  const int n = std::min(static_cast<int>(wheels.size()), wheels_->wheelCount());
  for (int i = 0; i < n; ++i) {
    GameObject* model = wheels[static_cast<std::size_t>(i)].model.get();
    if (!model) continue;
    phys::Pose p = wheels_->wheelPose(i);
    model->transform().setPositionAndRotation(p.position, p.rotation);
  }
}

float TrailerHitch::articulation() const { return hitch_ ? hitch_->articulation() : 0.0f; }

bool TrailerHitch::wheelGrounded(int index) const {
  return wheels_ && wheels_->chassis() && wheels_->wheelGrounded(index);
}

}  // namespace at
