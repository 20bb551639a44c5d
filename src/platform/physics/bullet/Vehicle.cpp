#include "platform/physics/bullet/Vehicle.h"

#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/Limits.h"
#include "platform/physics/bullet/World.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace at::phys {

namespace {

constexpr float kGravity = 9.81f;
// Below this speed (km/h) a vehicle counts as standing.
constexpr float kStandingKmh = 1.0f;
// Below this speed (km/h) and without throttle the hold brake takes over.
constexpr float kHoldKmh = 3.0f;
// Share of its travel by which a wheel's spring sinks under its load at rest.
constexpr float kRestSag = 0.35f;

// A description the drive step can work with: every number finite and within
// what a vehicle can be (content is checked, but code and scripts set values too).
VehicleDesc usable(VehicleDesc d) {
  using limits::within;
  for (WheelDesc& w : d.wheels) {
    if (!limits::finite(w.position)) w.position = glm::vec3(0.0f);
    w.position = glm::clamp(w.position, glm::vec3(-limits::kExtent), glm::vec3(limits::kExtent));
    w.radius = within(w.radius, 0.01f, limits::kExtent, 0.35f);
    w.suspensionDistance = within(w.suspensionDistance, 0.0f, limits::kExtent, 0.3f);
    w.suspensionStiffness = within(w.suspensionStiffness, 0.0f, 1e6f, 0.0f);
    w.dampingCompression = within(w.dampingCompression, 0.0f, 1e6f, 0.0f);
    w.dampingRelaxation = within(w.dampingRelaxation, 0.0f, 1e6f, 0.0f);
    w.friction = within(w.friction, 0.0f, 1e3f, 1.6f);
    w.rollInfluence = within(w.rollInfluence, 0.0f, 1.0f, 0.15f);
  }
  d.engineTorque = within(d.engineTorque, 0.0f, limits::kTorque, 0.0f);
  for (float& r : d.gearRatios) r = within(r, 0.0f, 1e3f, 1.0f);
  d.reverseRatio = within(d.reverseRatio, 0.0f, 1e3f, 3.0f);
  d.topSpeed = within(d.topSpeed, 1.0f, 1e4f, 120.0f);
  d.reverseTopSpeed = within(d.reverseTopSpeed, 1.0f, 1e4f, 30.0f);
  d.brakeDeceleration = within(d.brakeDeceleration, 0.0f, 1e3f, 8.0f);
  d.handbrakeDeceleration = within(d.handbrakeDeceleration, 0.0f, 1e3f, 12.0f);
  d.handbrakeGrip = within(d.handbrakeGrip, 0.0f, 1.0f, 0.55f);
  d.coastDeceleration = within(d.coastDeceleration, 0.0f, 1e3f, 0.4f);
  d.maxSteerAngle = within(d.maxSteerAngle, 0.0f, 89.0f, 35.0f);
  d.highSpeedSteerFactor = within(d.highSpeedSteerFactor, 0.0f, 1.0f, 0.4f);
  d.steerSpeed = within(d.steerSpeed, 0.0f, 1e3f, 4.0f);
  d.maxRpm = within(d.maxRpm, 0.0f, 1e6f, 6000.0f);
  d.idleRpm = within(d.idleRpm, 0.0f, d.maxRpm, 800.0f);
  return d;
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

// Wheel rays pass over the vehicle itself, over triggers and over layers the
// vehicle does not drive on (Bullet's own caster would stop at a trigger and
// leave the wheel hanging inside every parking zone).
class Vehicle::Raycaster : public btVehicleRaycaster {
 public:
  Raycaster(World& world, Body* chassis, LayerMask mask) : chassis_(chassis), world_(world), mask_(mask) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    auto hit = world_.raycastExcluding(fromBt(from), fromBt(to), mask_, QueryTriggers::Ignore, chassis_);
    if (!hit) return nullptr;
    float length = (to - from).length();
    result.m_hitPointInWorld = toBt(hit->point);
    result.m_hitNormalInWorld = toBt(hit->normal);
    result.m_distFraction = length > 0.0f ? hit->distance / length : 0.0f;
    // Bullet only asks whether something was hit.
    return this;
  }

  Body* chassis_;

 private:
  World& world_;
  LayerMask mask_;
};

class Vehicle::Action : public btActionInterface {
 public:
  explicit Action(Vehicle& vehicle) : vehicle_(vehicle) {}

  void updateAction(btCollisionWorld*, btScalar step) override {
    vehicle_.drive(step);
    vehicle_.vehicle_->updateVehicle(step);
    vehicle_.holdAgainstSlope(step);
    vehicle_.recordContacts();
  }
  void debugDraw(btIDebugDraw*) override {}

 private:
  Vehicle& vehicle_;
};

Vehicle::Vehicle(World& world, Body& chassis, const VehicleDesc& desc)
    : world_(&world), chassis_(&chassis), desc_(usable(desc)) {
  if (desc_.wheels.empty()) throw std::invalid_argument("vehicle has no wheels");
  if (desc_.gearRatios.empty()) desc_.gearRatios.push_back(1.0f);
  raycaster_ = std::make_unique<Raycaster>(world, &chassis, desc_.groundMask);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis.bt(), raycaster_.get());
  vehicle_->setCoordinateSystem(0, 1, 2);
  const float wheels = static_cast<float>(desc_.wheels.size());
  for (const auto& w : desc_.wheels) {
    float travel = std::max(w.suspensionDistance, 0.02f);
    // Stiffness is per kg in Bullet's vehicle, so each wheel's spring carries
    // its share of the weight by sinking kRestSag of its travel.
    float k = w.suspensionStiffness > 0.0f ? w.suspensionStiffness : kGravity / (wheels * kRestSag * travel);
    tuning.m_suspensionStiffness = k;
    tuning.m_suspensionCompression =
        w.dampingCompression > 0.0f ? w.dampingCompression : 0.3f * 2.0f * std::sqrt(k);
    tuning.m_suspensionDamping =
        w.dampingRelaxation > 0.0f ? w.dampingRelaxation : 0.5f * 2.0f * std::sqrt(k);
    tuning.m_maxSuspensionTravelCm = travel * 100.0f;
    tuning.m_frictionSlip = w.friction;
    tuning.m_maxSuspensionForce = chassis.mass() * kGravity * 10.0f;
    btWheelInfo& info =
        vehicle_->addWheel(toBt(w.position - chassis.centerOfMass()), btVector3(0, -1, 0),
                           btVector3(-1, 0, 0), travel, std::max(w.radius, 0.01f), tuning, w.steer);
    info.m_rollInfluence = w.rollInfluence;
  }
  action_ = std::make_unique<Action>(*this);
  chassis.addListener(this);
  attachAction();
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) vehicle_->updateWheelTransform(i, false);
}

Vehicle::~Vehicle() {
  detachAction();
  if (chassis_) chassis_->removeListener(this);
}

void Vehicle::attachAction() {
  if (actionInWorld_ || !chassis_ || !chassis_->enabled()) return;
  world_->bt()->addAction(action_.get());
  actionInWorld_ = true;
}

void Vehicle::detachAction() {
  if (!actionInWorld_) return;
  world_->bt()->removeAction(action_.get());
  actionInWorld_ = false;
}

void Vehicle::bodyDestroyed(Body&) {
  detachAction();
  chassis_ = nullptr;
  raycaster_->chassis_ = nullptr;
}

void Vehicle::bodyEnabledChanged(Body& body) {
  if (body.enabled()) {
    attachAction();
  } else {
    detachAction();
    grounded_.assign(grounded_.size(), false);
  }
}

void Vehicle::bodyCenterOfMassChanged(Body&) { updateConnectionPoints(); }

void Vehicle::updateConnectionPoints() {
  if (!chassis_) return;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    vehicle_->getWheelInfo(i).m_chassisConnectionPointCS =
        toBt(desc_.wheels[static_cast<std::size_t>(i)].position - chassis_->centerOfMass());
  }
}

void Vehicle::setInputs(float throttle, float brake, float steering, float handbrake) {
  auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  throttle_ = unit(throttle);
  brake_ = unit(brake);
  handbrake_ = unit(handbrake);
  steerTarget_ = std::isfinite(steering) ? std::clamp(steering, -1.0f, 1.0f) : 0.0f;
}

void Vehicle::setEngineTorque(float torque) {
  desc_.engineTorque = limits::within(torque, 0.0f, limits::kTorque, 0.0f);
}

void Vehicle::setTopSpeed(float kmh) { desc_.topSpeed = limits::within(kmh, 1.0f, 1e4f, desc_.topSpeed); }

float Vehicle::speedKmh() const {
  if (!chassis_) return 0.0f;
  glm::vec3 forward = chassis_->pose().rotation * glm::vec3(0, 0, 1);
  return glm::dot(chassis_->velocity(), forward) * 3.6f;
}

int Vehicle::direction() const {
  float kmh = speedKmh();
  if (kmh > kStandingKmh) return 1;
  if (kmh < -kStandingKmh) return -1;
  return 0;
}

int Vehicle::wheelCount() const { return vehicle_->getNumWheels(); }

int Vehicle::wheelIndex(const std::string& name) const {
  for (std::size_t i = 0; i < desc_.wheels.size(); ++i) {
    if (desc_.wheels[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void Vehicle::recordContacts() {
  // Bullet clears a wheel's contact flag whenever its transform is asked
  // for, so the step's findings are kept here.
  const int n = vehicle_->getNumWheels();
  grounded_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    grounded_[static_cast<std::size_t>(i)] = vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
  }
}

bool Vehicle::wheelGrounded(int index) const {
  if (index < 0 || index >= static_cast<int>(grounded_.size())) return false;
  return grounded_[static_cast<std::size_t>(index)];
}

Pose Vehicle::wheelPose(int index) const {
  if (index < 0 || index >= wheelCount() || !chassis_) return {};
  vehicle_->updateWheelTransform(index, false);
  return fromBt(vehicle_->getWheelInfo(index).m_worldTransform);
}

glm::vec3 Vehicle::wheelContactPoint(int index) const {
  if (index < 0 || index >= wheelCount()) return glm::vec3(0.0f);
  return fromBt(vehicle_->getWheelInfo(index).m_raycastInfo.m_contactPointWS);
}

float Vehicle::wheelSuspensionLength(int index) const {
  if (index < 0 || index >= wheelCount()) return 0.0f;
  return vehicle_->getWheelInfo(index).m_raycastInfo.m_suspensionLength;
}

void Vehicle::drive(float dt) {
  if (!chassis_) return;
  const float mass = chassis_->mass();
  // A chassis whose speed is no number is put back by the body's own check
  // after the step; until then it drives as if standing.
  const float measured = speedKmh();
  const float kmh = std::isfinite(measured) ? measured : 0.0f;
  const float top = std::max(desc_.topSpeed, 1.0f);

  // The brake pedal backs the vehicle up once it stands; the throttle brakes
  // while it rolls backwards.
  if (reversing_ && throttle_ > 0.0f && kmh > -kStandingKmh)
    reversing_ = false;
  else if (!reversing_ && brake_ > 0.0f && throttle_ <= 0.0f && kmh < kStandingKmh)
    reversing_ = true;
  float driveIn = reversing_ ? -brake_ : throttle_;
  float brakeIn = reversing_ ? throttle_ : brake_;
  if (!engineRunning_ || parkingBrake_) driveIn = 0.0f;
  // The limiter eases off over the last 2 km/h rather than cutting hard.
  if (driveIn > 0.0f) driveIn *= std::clamp((top - kmh) * 0.5f, 0.0f, 1.0f);
  if (driveIn < 0.0f) driveIn *= std::clamp((desc_.reverseTopSpeed + kmh) * 0.5f, 0.0f, 1.0f);

  // Automatic gearbox: the forward speed range is cut into equal bands.
  float ratio = desc_.reverseRatio;
  if (reversing_) {
    gear_ = -1;
    rpm_ =
        desc_.idleRpm + (desc_.maxRpm - desc_.idleRpm) * std::clamp(-kmh / desc_.reverseTopSpeed, 0.0f, 1.0f);
  } else {
    const int gears = static_cast<int>(desc_.gearRatios.size());
    float band = std::clamp(kmh / top, 0.0f, 0.9999f) * static_cast<float>(gears);
    gear_ = std::clamp(static_cast<int>(band) + 1, 1, gears);
    ratio = desc_.gearRatios[static_cast<std::size_t>(gear_ - 1)];
    rpm_ = desc_.idleRpm + (desc_.maxRpm - desc_.idleRpm) * (band - std::floor(band));
  }

  int driven = 0, braked = 0, handbraked = 0;
  float drivenRadius = 0.0f;
  for (const auto& w : desc_.wheels) {
    if (w.drive) {
      ++driven;
      drivenRadius += w.radius;  // at least 0.01 (usable())
    }
    if (w.brake) ++braked;
    if (w.handbrake) ++handbraked;
  }
  const float wheels = static_cast<float>(desc_.wheels.size());
  const auto fdriven = static_cast<float>(driven);
  const float driveForce =
      driven > 0 ? driveIn * desc_.engineTorque * ratio / (drivenRadius / fdriven) / fdriven : 0.0f;
  const float brakeForce =
      braked > 0 ? brakeIn * desc_.brakeDeceleration * mass / static_cast<float>(braked) : 0.0f;
  const float handbrakeForce =
      handbraked > 0 ? handbrake_ * desc_.handbrakeDeceleration * mass / static_cast<float>(handbraked)
                     : 0.0f;
  const float coastForce = driveIn == 0.0f ? desc_.coastDeceleration * mass / wheels : 0.0f;
  const bool hold = parkingBrake_ || (desc_.holdAtStandstill && driveIn == 0.0f && std::abs(kmh) < kHoldKmh);
  holding_ = hold;
  // Enough to hold the vehicle on any slope it can stand on.
  const float holdForce = hold ? mass * kGravity / wheels : 0.0f;

  steer_ = moveTowards(steer_, steerTarget_, desc_.steerSpeed * dt);
  const float steerAngle =
      glm::radians(desc_.maxSteerAngle) *
      glm::mix(1.0f, desc_.highSpeedSteerFactor, std::clamp(std::abs(kmh) / top, 0.0f, 1.0f));

  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    const WheelDesc& w = desc_.wheels[static_cast<std::size_t>(i)];
    btWheelInfo& info = vehicle_->getWheelInfo(i);
    float brakeOn = std::max(coastForce, holdForce);
    if (w.brake) brakeOn = std::max(brakeOn, brakeForce);
    bool pulled = w.handbrake && handbrake_ > 0.0f;
    if (pulled) brakeOn = std::max(brakeOn, handbrakeForce);
    float engine = w.drive ? driveForce : 0.0f;
    // Bullet ignores the brake of a wheel that is driven, so braking wins.
    if ((brakeIn > 0.0f && w.brake) || pulled) engine = 0.0f;
    vehicle_->applyEngineForce(engine, i);
    vehicle_->setBrake(engine != 0.0f ? 0.0f : brakeOn * dt, i);
    // Steered wheels behind the centre of mass (a forklift's) turn the other
    // way, so that the vehicle still turns the way it is steered.
    const float side = w.position.z < chassis_->centerOfMass().z ? -1.0f : 1.0f;
    vehicle_->setSteeringValue(w.steer ? side * steer_ * steerAngle : 0.0f, i);
    info.m_frictionSlip = w.friction * (pulled ? glm::mix(1.0f, desc_.handbrakeGrip, handbrake_) : 1.0f);
    info.m_maxSuspensionForce = mass * kGravity * 10.0f;
  }
}

void Vehicle::holdAgainstSlope(float dt) {
  // Bullet runs the wheels after it has moved the bodies, so the brakes stop
  // the slide only after each step's share of gravity has already moved the
  // vehicle: a braked vehicle on a slope would creep. While holding, the pull
  // of gravity along the ground is taken off ahead of the next step.
  if (!holding_ || !chassis_ || !chassis_->isDynamic()) return;
  btVector3 normal(0, 0, 0);
  int grounded = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    const auto& info = vehicle_->getWheelInfo(i).m_raycastInfo;
    if (!info.m_isInContact) continue;
    normal += info.m_contactNormalWS;
    ++grounded;
  }
  if (grounded < 3 || normal.length2() < 1e-6f) return;
  normal.normalize();
  btRigidBody* rb = chassis_->bt();
  btVector3 g = rb->getGravity();
  btVector3 along = g - normal * normal.dot(g);
  rb->applyCentralImpulse(-along * chassis_->mass() * dt);
}

}  // namespace at::phys
