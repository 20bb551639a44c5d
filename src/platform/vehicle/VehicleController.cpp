/*
 * Moves a vehicle by four inputs, through a wheeled physics backend or, for a boat, by forces
 * applied straight to the Rigidbody. Each physics step counts down a delayed engine start, reads
 * the player if driver control is on, and then either steers the boat or hands settings and inputs
 * to the backend. That backend is built once the body exists, so code using it has to cope with
 * its absence. Each frame the wheel models follow the simulated wheels. Collisions under driver
 * control go to listeners shared by all vehicles.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/Buoyancy.h"
#include "platform/vehicle/DriverInput.h"
#include "platform/vehicle/MobileInputButtons.h"

namespace at {

namespace {

// How often (in physics steps) a missing on-screen control set is looked for.
constexpr int kLookForControlsEvery = 50;

// Ids count up from 1 and are not reused, so an old id cannot remove somebody else's listener.
// Listeners are called in the order they were added.
struct Listeners {
  int next = 1;
  std::vector<std::pair<int, VehicleController::CollisionListener>> list;
};

Listeners& listeners() {
  // A local static is built on first use, so listeners can be added even during static
  // initialisation elsewhere.
  static Listeners l;
  return l;
}

}  // namespace

void WheelConfig::describe(Type<WheelConfig>& t) {
  t.name("WheelConfig")
      .field("name", &WheelConfig::name)
      .field("position", &WheelConfig::position)
      .field("radius", &WheelConfig::radius)
      .range(0.05, 10)
      .field("suspensionDistance", &WheelConfig::suspensionDistance)
      .range(0, 10)
      .field("friction", &WheelConfig::friction)
      .range(0, 100)
      .field("steer", &WheelConfig::steer)
      .field("drive", &WheelConfig::drive)
      .field("brake", &WheelConfig::brake)
      .field("handbrake", &WheelConfig::handbrake)
      .field("model", &WheelConfig::model);
}

AT_REGISTER(VehicleController)

void VehicleController::describe(Type<VehicleController>& t) {
  t.field("drive", &VehicleController::drive)
      .field("wheels", &VehicleController::wheels)
      // What a truck, a machine or a ship can have; far beyond is a typing mistake.
      .field("thrust", &VehicleController::thrust)
      .range(0, 1e8)
      .field("rudderTorque", &VehicleController::rudderTorque)
      .range(0, 1e8)
      .field("engineTorque", &VehicleController::engineTorque)
      .range(0, 1e6)
      .field("topSpeed", &VehicleController::topSpeed)
      .range(0, 1000)
      .field("reverseTopSpeed", &VehicleController::reverseTopSpeed)
      .range(0, 1000)
      .field("gearRatios", &VehicleController::gearRatios)
      .range(0.01, 100)
      .field("brakeDeceleration", &VehicleController::brakeDeceleration)
      .range(0, 1000)
      .field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .range(0, 89)
      .field("highSpeedSteerFactor", &VehicleController::highSpeedSteerFactor)
      .range(0, 1)
      .field("engineStartTime", &VehicleController::engineStartTime)
      .field("holdAtStandstill", &VehicleController::holdAtStandstill)
      .field("canControl", &VehicleController::canControl)
      .field("throttleInput", &VehicleController::throttleInput)
      .field("brakeInput", &VehicleController::brakeInput)
      .field("steerInput", &VehicleController::steerInput)
      .field("handbrakeInput", &VehicleController::handbrakeInput)
      .field("mobileInput", &VehicleController::mobileInput)
      .op("SetCanControl", &VehicleController::setCanControl)
      .op("StartEngine", &VehicleController::startEngine)
      .op("StopEngine", &VehicleController::stopEngine)
      .op("StartEngineDelayed", &VehicleController::startEngineDelayed)
      .op("speed", &VehicleController::speed)
      .op("direction", &VehicleController::direction)
      .op("currentGear", &VehicleController::currentGear)
      .op("engineRunning", &VehicleController::engineRunning)
      .op("frontLeftWheelGrounded", &VehicleController::frontLeftWheelGrounded);
}

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

int VehicleController::addPlayerCollisionListener(CollisionListener l) {
  auto& ls = listeners();
  int id = ls.next++;
  ls.list.emplace_back(id, std::move(l));
  return id;
}

// An id that is unknown or already removed changes nothing.
void VehicleController::removePlayerCollisionListener(int id) {
  std::erase_if(listeners().list, [id](const auto& p) { return p.first == id; });
}

// Everything but the visible model is copied; placing that stays the controller's job.
phys::WheelDesc WheelConfig::backendDesc() const {
  phys::WheelDesc b;
  b.name = name;
  b.position = position;
  b.radius = radius;
  b.suspensionDistance = suspensionDistance;
  b.friction = friction;
  b.steer = steer;
  b.drive = drive;
  b.brake = brake;
  b.handbrake = handbrake;
  return b;
}

phys::VehicleDesc VehicleController::backendDesc() const {
  phys::VehicleDesc d;
  for (const auto& w : wheels) d.wheels.push_back(w.backendDesc());
  d.engineTorque = engineTorque;
  d.topSpeed = topSpeed;
  d.reverseTopSpeed = reverseTopSpeed;
  // With an empty list the description keeps the gear ratios it was constructed with.
  if (!gearRatios.empty()) d.gearRatios = gearRatios;
  d.brakeDeceleration = brakeDeceleration;
  d.maxSteerAngle = maxSteerAngle;
  d.highSpeedSteerFactor = highSpeedSteerFactor;
  d.holdAtStandstill = holdAtStandstill;
  return d;
}

bool VehicleController::ensureBackend() {
  if (drive == VehicleDrive::Boat) {
    vehicle_.reset();
    return false;
  }
  if (vehicle_ && vehicle_->chassis()) return true;
  // Reached with no backend or one without a chassis; the old one is let go before another is
  // built on the body.
  vehicle_.reset();
  Rigidbody* rb = rigidbody();
  // A missing body is not recorded as a failure, so the next physics step tries again.
  if (!rb || !rb->body()) return false;
  // A description that failed is not tried (nor reported) again until the
  // wheels change.
  if (static_cast<int>(wheels.size()) == failedWheelCount_) return false;
  try {
    vehicle_ =
        std::make_unique<phys::Vehicle>(PhysicsSystem::of(engine()).world(), *rb->body(), backendDesc());
  } catch (const std::exception& e) {
    log::error("{}: {}", Component::describe(), e.what());
    failedWheelCount_ = static_cast<int>(wheels.size());
    return false;
  }
  // No list has -1 wheels, so this value means that no failure is remembered.
  failedWheelCount_ = -1;
  // The description already carried both values; noting them here saves fixedUpdate() from sending
  // them again.
  appliedTorque_ = engineTorque;
  appliedTopSpeed_ = topSpeed;
  // The engine may have been started or stopped before this backend existed, so it has to be told
  // the current state.
  vehicle_->setEngineRunning(engineRunning_);
  return true;
}

void VehicleController::onEnable() {
  if (ensureBackend()) vehicle_->setParkingBrake(false);
}

void VehicleController::onDisable() {
  if (!vehicle_) return;
  // fixedUpdate() is what normally refreshes the inputs, so they are zeroed here lest the last
  // throttle or steering stay in force. The backend itself is kept, as its wheels still carry the
  // body.
  vehicle_->setInputs(0, 0, 0, 0);
  vehicle_->setParkingBrake(true);
}

void VehicleController::onDestroy() { vehicle_.reset(); }

void VehicleController::setCanControl(bool on) {
  // Without this return, a repeated setCanControl(false) would wipe inputs that game code has set
  // since control was taken away.
  if (canControl == on) return;
  canControl = on;
  // The player's hands leave the controls: nothing stays pressed.
  throttleInput = brakeInput = steerInput = handbrakeInput = 0.0f;
}

void VehicleController::startEngine() {
  // Ends any cranking, so engineStarting() and engineRunning() are not true together.
  startingFor_ = 0.0f;
  engineRunning_ = true;
  if (vehicle_) vehicle_->setEngineRunning(true);
}

void VehicleController::stopEngine() {
  // Also cancels a delayed start; otherwise the countdown in fixedUpdate() would run out and start
  // the engine after all.
  startingFor_ = 0.0f;
  engineRunning_ = false;
  if (vehicle_) vehicle_->setEngineRunning(false);
}

void VehicleController::startEngineDelayed() {
  // Asking again during cranking does not restart the countdown.
  if (engineRunning_ || engineStarting()) return;
  if (engineStartTime <= 0.0f) {
    startEngine();
    return;
  }
  // fixedUpdate() counts this down and calls startEngine() when it runs out: 1 second at steps of
  // 0.02 takes about 50 steps.
  startingFor_ = engineStartTime;
}

float VehicleController::signedSpeed() const {
  if (vehicle_ && vehicle_->chassis()) return vehicle_->speedKmh();
  // Without a backend, as for a boat, the speed is the velocity along the forward axis, turned
  // from m/s into km/h: 10 m/s reads as 36. Sideways drift does not count.
  if (Rigidbody* rb = rigidbody()) return glm::dot(rb->velocity(), transform().forward()) * 3.6f;
  return 0.0f;
}

float VehicleController::speed() const { return std::abs(signedSpeed()); }

int VehicleController::direction() const {
  if (vehicle_ && vehicle_->chassis()) return vehicle_->direction();
  float s = signedSpeed();
  // The band of 1 km/h either way keeps a slight drift from counting as travel: 0.8 gives 0, while
  // -1.5 gives -1.
  return s > 1.0f ? 1 : (s < -1.0f ? -1 : 0);
}

int VehicleController::currentGear() const { return vehicle_ ? vehicle_->gear() : 1; }

// A stopped engine reads as 0 whatever the backend reports.
float VehicleController::engineRpm() const { return vehicle_ && engineRunning_ ? vehicle_->rpm() : 0.0f; }

bool VehicleController::wheelGrounded(int index) const {
  return vehicle_ && vehicle_->chassis() && vehicle_->wheelGrounded(index);
}

bool VehicleController::wheelGrounded(const std::string& name) const {
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    // If several wheels share a name, the first in the list decides.
    if (wheels[i].name == name) return wheelGrounded(static_cast<int>(i));
  }
  return false;
}

int VehicleController::frontLeftWheel() const {
  int best = -1;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    // The name wins at once, even over a steered wheel found earlier and even if this one does not
    // steer.
    if (wheels[i].name == "FL") return static_cast<int>(i);
    const auto& w = wheels[i];
    if (!w.steer) continue;
    // Smaller x is further left: of steered wheels at 0.8 and -0.8, the second is taken. On a tie
    // the earlier one stays, and with no steered wheel the result is -1.
    if (best < 0 || w.position.x < wheels[static_cast<std::size_t>(best)].position.x) {
      best = static_cast<int>(i);
    }
  }
  return best;
}

void VehicleController::readPlayerInput() {
  const DriverInputs d = readDriverInputs(mobileInput, lookForControlsIn_, kLookForControlsEvery);
  // All four inputs are overwritten each step, so values set by game code last only while
  // canControl is off.
  throttleInput = d.throttle;
  brakeInput = d.brake;
  steerInput = d.steer;
  handbrakeInput = d.handbrake;
}

void VehicleController::fixedUpdate() {
  // The countdown and the reading of inputs come before the split by drive, since boats and
  // wheeled vehicles both need them.
  if (startingFor_ > 0.0f) {
    startingFor_ -= Time::deltaTime();
    if (startingFor_ <= 0.0f) startEngine();
  }
  if (canControl) readPlayerInput();
  if (drive == VehicleDrive::Boat) {
    steerBoat();
    return;
  }
  if (!ensureBackend()) return;
  // engineTorque and topSpeed are public and may be written directly, so changes are found by
  // comparing with the last value sent.
  if (engineTorque != appliedTorque_) {
    appliedTorque_ = engineTorque;
    vehicle_->setEngineTorque(engineTorque);
  }
  if (topSpeed != appliedTopSpeed_) {
    appliedTopSpeed_ = topSpeed;
    vehicle_->setTopSpeed(topSpeed);
  }
  vehicle_->setEngineRunning(engineRunning_);
  vehicle_->setInputs(throttleInput, brakeInput, steerInput, handbrakeInput);
}

void VehicleController::steerBoat() {
  Rigidbody* rb = rigidbody();
  // Forces are meant for a simulated body; a kinematic one is moved by other code.
  if (!rb || !rb->body() || rb->isKinematic) return;
  auto* floats = getComponent<Buoyancy>();
  if (floats && !floats->submerged()) return;  // a boat out of the water goes nowhere
  Vec3 forward = rb->rotation() * Vec3(0, 0, 1);
  // Thrust is kept level, so a boat pitching in the waves is not driven up or down.
  forward.y = 0.0f;
  // With the bow pointing almost straight up or down there is no level heading, and normalising
  // would divide by nearly zero.
  if (glm::length(forward) < 1e-3f) return;
  forward = glm::normalize(forward);
  // The level direction to the right: a forward of (0, 0, 1) gives (1, 0, 0).
  const Vec3 side(forward.z, 0.0f, -forward.x);
  const Vec3 v = rb->velocity();
  const float along = glm::dot(v, forward);
  const float kmh = along * 3.6f;
  // Full ahead on the throttle, half astern on the brake.
  float push = throttleInput - 0.5f * brakeInput;
  // Only the thrust depends on the engine; rudder and keel go on working while the boat glides.
  if (!engineRunning_) push = 0.0f;
  // Thrust is cut only in the direction that has reached its limit, so a boat at top speed can
  // still push astern to slow down.
  if (push > 0.0f && kmh >= topSpeed) push = 0.0f;
  if (push < 0.0f && kmh <= -reverseTopSpeed) push = 0.0f;
  rb->addForce(forward * push * thrust, ForceMode::Force);
  // The rudder bites with the water flowing past it.
  const float flow = std::clamp(along / 5.0f, -1.0f, 1.0f);
  rb->addTorque(Vec3(0, 1, 0) * steerInput * rudderTorque * flow, ForceMode::Force);
  // The keel resists sliding sideways.
  rb->addForce(-side * glm::dot(v, side) * 2.0f, ForceMode::Acceleration);
}

void VehicleController::update() { placeWheelModels(); }

void VehicleController::placeWheelModels() {
  if (!vehicle_ || !vehicle_->chassis()) return;
  // The list may have changed length since the backend was built; the smaller count keeps the
  // index valid for both.
  const int n = std::min(static_cast<int>(wheels.size()), vehicle_->wheelCount());
  for (int i = 0; i < n; ++i) {
    GameObject* model = wheels[static_cast<std::size_t>(i)].model.get();
    if (!model) continue;
    phys::Pose p = vehicle_->wheelPose(i);
    model->transform().setPositionAndRotation(p.position, p.rotation);
  }
}

void VehicleController::onCollisionEnter(const Collision& c) {
  if (!canControl) return;
  auto list = listeners().list;  // a listener may remove itself
  // As the copy is fixed, a listener removed by an earlier one still gets this collision, and one
  // added now waits for the next.
  for (auto& entry : list) {
    auto& listener = entry.second;
    engine().guarded(this, "OnPlayerCollision", [&] { listener(*this, c); });
  }
}

}  // namespace at
