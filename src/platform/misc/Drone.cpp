/*
 * Flies drones from four inputs, picks which one obeys them, and moves the camera and propellers
 * to match. The camera's chooseDrone() sets `controlled` on a single drone and clears it on the
 * one before; that flag decides whether fixedUpdate() uses the inputs or hovers, and whether the
 * propellers speed up. Smoothed velocity and tilt pass to the rigidbody when there is one,
 * otherwise to the transform. Propeller animation reads the same input fields, and its difference
 * step builds on the speeds that rotatePropellers() has just written.
 */
#include "platform/misc/Drone.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Rigidbody.h"

namespace at {

AT_REGISTER(DroneController)
AT_REGISTER(DroneCameraBehaviour)
AT_REGISTER(DronePropellerBehaviour)

// ---- DroneController ----

void DroneController::describe(Type<DroneController>& t) {
  t.field("maxSpeed", &DroneController::maxSpeed)
      .field("climbSpeed", &DroneController::climbSpeed)
      .field("turnSpeed", &DroneController::turnSpeed)
      .field("tiltAngle", &DroneController::tiltAngle)
      .field("response", &DroneController::response)
      .field("controlled", &DroneController::controlled)
      .field("playerControls", &DroneController::playerControls)
      .field("throttle", &DroneController::throttle)
      .field("yaw", &DroneController::yaw)
      .field("pitch", &DroneController::pitch)
      .field("roll", &DroneController::roll)
      .op("setPlayerControls", &DroneController::setPlayerControls);
}

void DroneController::setInputs(float throttleIn, float yawIn, float pitchIn, float rollIn) {
  // The fields are also registered for outside writing, so fixedUpdate() clamps them again rather
  // than relying on this.
  throttle = std::clamp(throttleIn, -1.0f, 1.0f);
  yaw = std::clamp(yawIn, -1.0f, 1.0f);
  pitch = std::clamp(pitchIn, -1.0f, 1.0f);
  roll = std::clamp(rollIn, -1.0f, 1.0f);
}

namespace {

// A stick's travel beyond the dead zone, rescaled to -1..1.
float stick(const Input& in, const char* axis) {
  const float v = in.gamepadAxis(axis);
  const float dead = DroneController::kStickDeadZone;
  // Subtracting the dead zone before rescaling makes the output start from 0 at its edge instead
  // of jumping. With 0.2 dead, a reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
  if (std::abs(v) <= dead) return 0.0f;
  return std::clamp((v - std::copysign(dead, v)) / (1.0f - dead), -1.0f, 1.0f);
}

}  // namespace

void DroneController::setPlayerControls(bool on) {
  playerControls = on;
  // Once the flag is off, fixedUpdate() stops overwriting the inputs, so the last held values
  // would otherwise keep flying the drone.
  if (!on) setInputs(0, 0, 0, 0);
}

Vec4 DroneController::readControls() const {
  const VirtualInput& buttons = virtualInput();
  // Opposite buttons held together cancel to 0. A button and the stick pushed the same way add up,
  // which is why each sum is clamped below.
  auto pair = [&](const char* plus, const char* minus) {
    return (buttons.getButton(plus) ? 1.0f : 0.0f) - (buttons.getButton(minus) ? 1.0f : 0.0f);
  };
  const Input& in = input();
  // The pad's sticks point up at -1.
  return {std::clamp(pair(kUpButton, kDownButton) - stick(in, "lefty"), -1.0f, 1.0f),
          std::clamp(pair(kTurnRightButton, kTurnLeftButton) + stick(in, "leftx"), -1.0f, 1.0f),
          std::clamp(pair(kForwardButton, kBackButton) - stick(in, "righty"), -1.0f, 1.0f),
          std::clamp(pair(kRightButton, kLeftButton) + stick(in, "rightx"), -1.0f, 1.0f)};
}

void DroneController::onDisable() {
  // A drone switched off mid-flight does not drift on.
  velocity_ = Vec3(0);
  // The body has to be stopped too, because fixedUpdate() reads its velocity back into velocity_
  // on the next step.
  if (auto* body = getComponent<Rigidbody>()) body->setVelocity(Vec3(0));
}

void DroneController::fixedUpdate() {
  float dt = Time::deltaTime();
  if (dt <= 0) return;
  Transform& t = transform();
  Rigidbody* body = getComponent<Rigidbody>();
  // Its heading from the transform at first, and again whenever something
  // else turned it (placed it facing another way).
  if (!headingKnown_ || angleBetween(t.rotation(), lastAttitude_) > 0.5f) {
    // Only the yaw is taken over. Tilt restarts from level, so a pitch or roll given from outside
    // is dropped, while velocity_ is kept.
    heading_ = t.eulerAngles().y;
    headingKnown_ = true;
    tiltPitch_ = tiltRoll_ = 0;
  }
  // While both flags are set, this replaces whatever a script wrote to the four inputs since the
  // last step.
  if (controlled && playerControls) {
    const Vec4 c = readControls();
    setInputs(c.x, c.y, c.z, c.w);
  }
  // What the world let it do last step (a wall or the ground stops it).
  if (body && !body->isKinematic) velocity_ = body->velocity();
  // A drone nobody flies hovers.
  float th = controlled ? std::clamp(throttle, -1.0f, 1.0f) : 0.0f;
  float yw = controlled ? std::clamp(yaw, -1.0f, 1.0f) : 0.0f;
  float pt = controlled ? std::clamp(pitch, -1.0f, 1.0f) : 0.0f;
  float rl = controlled ? std::clamp(roll, -1.0f, 1.0f) : 0.0f;

  // Degrees: full yaw at turnSpeed 90 and a 0.02 s step turns the drone by 1.8.
  heading_ = wrapAngle(heading_ + yw * turnSpeed * dt);
  Quat yawRot = angleAxis(heading_, Vec3(0, 1, 0));
  // Rotated by the heading alone, so the body's tilt never turns forward speed into climb or
  // descent.
  Vec3 target = yawRot * Vec3(rl * maxSpeed, 0, pt * maxSpeed) + Vec3(0, th * climbSpeed, 0);
  // Share of the remaining gap closed in this step. With response 4 and a 0.02 s step it is 1 -
  // exp(-0.08), about 0.077; the exponential keeps the feel the same at other step lengths and
  // cannot overshoot for a positive response.
  float k = 1.0f - std::exp(-response * dt);
  velocity_ += (target - velocity_) * k;
  tiltPitch_ += (pt * tiltAngle - tiltPitch_) * k;
  tiltRoll_ += (rl * tiltAngle - tiltRoll_) * k;
  // Tilt is applied inside the heading frame: positive pitch dips the nose, and the negated roll
  // dips the right side when moving right.
  const Quat attitude = yawRot * quatFromEuler(Vec3(tiltPitch_, 0, -tiltRoll_));
  // Kept so that the next step can tell its own rotation from one set by something else.
  lastAttitude_ = attitude;
  if (body && !body->isKinematic) {
    body->useGravity = false;
    body->setVelocity(velocity_);
    // Clears spin picked up from collisions, since the attitude is set directly.
    body->setAngularVelocity(Vec3(0));
    body->setRotation(attitude);
    return;
  }
  // A kinematic body's velocity is not read back above, so velocity_ carries on from its own
  // smoothed value and the position is advanced here by hand.
  if (body) {
    body->movePosition(body->position() + velocity_ * dt);
    body->moveRotation(attitude);
    return;
  }
  t.setPositionAndRotation(t.position() + velocity_ * dt, attitude);
}

// ---- DroneCameraBehaviour ----

void DroneCameraBehaviour::describe(Type<DroneCameraBehaviour>& t) {
  t.field("drones", &DroneCameraBehaviour::drones)
      .field("droneIndex", &DroneCameraBehaviour::droneIndex)
      .field("firstPerson", &DroneCameraBehaviour::firstPerson)
      .field("firstPersonOffset", &DroneCameraBehaviour::firstPersonOffset)
      .field("followDistance", &DroneCameraBehaviour::followDistance)
      .field("followHeight", &DroneCameraBehaviour::followHeight)
      .field("followSmoothing", &DroneCameraBehaviour::followSmoothing)
      .field("fieldOfView", &DroneCameraBehaviour::fieldOfView)
      .field("minFieldOfView", &DroneCameraBehaviour::minFieldOfView)
      .field("maxFieldOfView", &DroneCameraBehaviour::maxFieldOfView)
      .field("zoomInput", &DroneCameraBehaviour::zoomInput)
      .field("zoomSpeed", &DroneCameraBehaviour::zoomSpeed)
      .op("selectDrone", &DroneCameraBehaviour::selectDrone)
      .op("nextDrone", &DroneCameraBehaviour::nextDrone)
      .op("toggleView", &DroneCameraBehaviour::toggleView);
}

std::vector<DroneController*> DroneCameraBehaviour::candidates() const {
  std::vector<DroneController*> out;
  // A filled list is final: if all its drones are missing or inactive the result is empty, with no
  // fallback to the scene search.
  if (!drones.empty()) {
    for (auto& d : drones)
      if (auto* p = d.get(); p && p->gameObject().activeInHierarchy()) out.push_back(p);
  } else {
    out = engine().findObjectsOfType<DroneController>();
  }
  return out;
}

void DroneCameraBehaviour::chooseDrone() {
  auto list = candidates();
  DroneController* chosen = nullptr;
  if (!list.empty()) {
    int n = static_cast<int>(list.size());
    // The second modulo handles negative indices: with 3 drones, -1 becomes 2 and 3 becomes 0. The
    // index counts active candidates, so it may mean another drone when one is switched off.
    droneIndex = ((droneIndex % n) + n) % n;
    chosen = list[static_cast<size_t>(droneIndex)];
  }
  DroneController* old = current_.get();
  // Flags are written only on a change of drone, so a `controlled` value altered elsewhere is not
  // restored here.
  if (chosen == old) return;
  if (old) old->controlled = false;
  if (chosen) chosen->controlled = true;
  current_.reset(chosen);
}

void DroneCameraBehaviour::selectDrone(int index) {
  droneIndex = index;
  chooseDrone();
}

void DroneCameraBehaviour::nextDrone() { selectDrone(droneIndex + 1); }

void DroneCameraBehaviour::setupCamera() {
  // std::clamp needs its lower bound not to exceed the upper one, here and in zoomStep().
  if (minFieldOfView > maxFieldOfView) std::swap(minFieldOfView, maxFieldOfView);
  fieldOfView = std::clamp(fieldOfView, minFieldOfView, maxFieldOfView);
  chooseDrone();
  // Start in place rather than gliding in from wherever the camera was authored.
  float smoothing = followSmoothing;
  // Zero makes followStep() cover the whole distance at once; the authored value is put back right
  // after.
  followSmoothing = 0;
  followStep();
  followSmoothing = smoothing;
}

void DroneCameraBehaviour::followStep() {
  DroneController* d = current_.get();
  if (!d) return;
  Transform& cam = transform();
  const Transform& dt = d->transform();
  if (firstPerson) {
    // First person is rigid: the view tilts with the drone and is not smoothed.
    cam.setPositionAndRotation(dt.transformPoint(firstPersonOffset), dt.rotation());
    return;
  }
  // Flattened so that the drone's tilt does not swing the camera up and down. Facing straight up
  // or down leaves no direction, so +Z stands in.
  Vec3 f = dt.forward();
  f.y = 0;
  f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
  Vec3 target = dt.position() - f * followDistance + Vec3(0, followHeight, 0);
  float step = Time::deltaTime();
  float k = followSmoothing > 0 ? 1.0f - std::exp(-followSmoothing * step) : 1.0f;
  cam.setPosition(cam.position() + (target - cam.position()) * k);
  cam.lookAt(dt.position());
}

void DroneCameraBehaviour::zoomStep() {
  // The inner clamp limits the zoom rate to zoomSpeed, the outer one the resulting angle.
  fieldOfView = std::clamp(fieldOfView + std::clamp(zoomInput, -1.0f, 1.0f) * zoomSpeed * Time::deltaTime(),
                           minFieldOfView, maxFieldOfView);
  // The camera is reached by name through reflection; without one, only this component's own value
  // changes.
  if (Component* camera = gameObject().getComponent("Camera")) {
    if (const FieldInfo* f = camera->typeInfo()->findField("fieldOfView"))
      f->set(Target{camera, nullptr}, Value(fieldOfView));
  }
}

// ---- DronePropellerBehaviour ----

void DronePropellerBehaviour::describe(Type<DronePropellerBehaviour>& t) {
  t.field("propellers", &DronePropellerBehaviour::propellers)
      .field("idleSpeed", &DronePropellerBehaviour::idleSpeed)
      .field("maxSpeed", &DronePropellerBehaviour::maxSpeed)
      .field("difference", &DronePropellerBehaviour::difference)
      .field("axis", &DronePropellerBehaviour::axis);
}

DroneController* DronePropellerBehaviour::drone() const {
  if (auto* d = gameObject().getComponentInParent<DroneController>()) return d;
  return gameObject().getComponentInChildren<DroneController>();
}

void DronePropellerBehaviour::setupPropellers() {
  rest_.clear();
  // Spin is applied on top of these rest rotations. An empty slot still gets an entry so that
  // indices match `propellers`.
  for (auto& p : propellers) rest_.push_back(p ? p->transform().localRotation() : kIdentity);
  speeds_.assign(propellers.size(), idleSpeed);
  angles_.assign(propellers.size(), 0.0f);
}

void DronePropellerBehaviour::rotatePropellers() {
  // A list resized at run time is set up again, which keeps the indexing below in range.
  if (rest_.size() != propellers.size()) setupPropellers();
  DroneController* d = drone();
  float drive = 0;
  if (d && d->controlled)
    drive =
        clamp01(std::max({std::abs(d->throttle), std::abs(d->pitch), std::abs(d->roll), std::abs(d->yaw)}));
  // The strongest input sets the speed: at 0.5 with the defaults, 600 + 1800 * 0.5 = 1500.
  float base = idleSpeed + (maxSpeed - idleSpeed) * drive;
  float dt = Time::deltaTime();
  Vec3 ax = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(0, 1, 0);
  for (size_t i = 0; i < propellers.size(); ++i) {
    // Overwritten each call, so the differences added afterwards do not pile up over frames.
    speeds_[i] = base;
    angles_[i] = std::fmod(angles_[i] + base * dt, 360.0f);
    if (auto* p = propellers[i].get()) p->transform().setLocalRotation(rest_[i] * angleAxis(angles_[i], ax));
  }
}

void DronePropellerBehaviour::propellerSpeedDifferences() {
  if (rest_.size() != propellers.size()) return;
  DroneController* d = drone();
  if (!d || !d->controlled) return;
  float dt = Time::deltaTime();
  Vec3 ax = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(0, 1, 0);
  for (size_t i = 0; i < propellers.size(); ++i) {
    // Props 0..3: front-left, front-right, back-left, back-right. Tilting
    // forward speeds the back pair, rolling right the left pair, turning the
    // diagonal that spins against the turn.
    bool left = i % 2 == 0, back = i >= 2;
    // Full pitch alone gives +1 at the back and -1 at the front; positive yaw favours front-left
    // and back-right.
    float share = d->pitch * (back ? 1.0f : -1.0f) + d->roll * (left ? 1.0f : -1.0f) +
                  d->yaw * ((left != back) ? 1.0f : -1.0f);
    // At base speed 2400 and full pitch, the back pair reaches 3000 and the front pair drops to
    // 1800.
    float extra = speeds_[i] * difference * std::clamp(share, -1.0f, 1.0f);
    speeds_[i] += extra;
    // Only the extra turn is added, as rotatePropellers() has already applied the base.
    angles_[i] = std::fmod(angles_[i] + extra * dt, 360.0f);
    if (auto* p = propellers[i].get()) p->transform().setLocalRotation(rest_[i] * angleAxis(angles_[i], ax));
  }
}

}  // namespace at
