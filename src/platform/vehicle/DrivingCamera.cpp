/*
 * Places the camera once per frame, in lateUpdate(), from the vehicle it has acquired and the view
 * in force. Taking a vehicle looks up its mounts, copies its camera settings and measures its body
 * once; place() then works out position, rotation and field of view for the view shown. The chase
 * view eases its heading, height and backing-up share from frame to frame, and the hood view eases
 * its position. A new vehicle or mode raises snap_, which makes the next placement jump straight
 * to its goal instead of sweeping there from the old one.
 */
#include "platform/vehicle/DrivingCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/looks/Renderer.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/VehicleController.h"

namespace at {

namespace {

// Views that keep clear of the vehicle's own body.
constexpr float kHoodClearance = 0.3f;    // m above the vehicle's top
constexpr float kHoodSetBack = 0.4f;      // m behind its front
constexpr float kHoodPitch = 6.0f;        // degrees down
constexpr float kWheelClearance = 0.9f;   // m out from its flank
constexpr float kWheelViewHeight = 1.0f;  // m
constexpr float kWheelSetBack = 1.5f;     // m behind the wheel
constexpr float kWheelYaw = 8.0f;         // degrees away from the flank
constexpr float kWheelPitch = 3.0f;       // degrees down
// The chase view while backing up.
constexpr float kBackingSpeed = 2.0f;     // km/h backwards
constexpr float kReverseBlend = 1.5f;     // 1/s
constexpr float kReverseDistance = 0.6f;  // share of the distance added
constexpr float kReverseHeight = 2.5f;    // m added
constexpr float kReversePitch = 14.0f;    // degrees added

}  // namespace

AT_REGISTER(DrivingCamera)

void DrivingCamera::describe(Type<DrivingCamera>& t) {
  t.field("playerCar", &DrivingCamera::playerCar)
      .field("cameraMode", &DrivingCamera::cameraMode)
      .field("TPSDistance", &DrivingCamera::TPSDistance)
      .field("TPSHeight", &DrivingCamera::TPSHeight)
      .field("TPSPitchAngle", &DrivingCamera::TPSPitchAngle)
      .field("TPSRotationDamping", &DrivingCamera::TPSRotationDamping)
      .field("TPSHeightDamping", &DrivingCamera::TPSHeightDamping)
      .field("minimumFOV", &DrivingCamera::minimumFOV)
      .field("speedFOV", &DrivingCamera::speedFOV)
      .field("topHeight", &DrivingCamera::topHeight)
      .field("topFOV", &DrivingCamera::topFOV)
      .field("useHoodCameraMode", &DrivingCamera::useHoodCameraMode)
      .field("useWheelCameraMode", &DrivingCamera::useWheelCameraMode)
      .field("useFixedCameraMode", &DrivingCamera::useFixedCameraMode)
      .field("useCinematicCameraMode", &DrivingCamera::useCinematicCameraMode)
      .field("useTopCameraMode", &DrivingCamera::useTopCameraMode)
      .op("SetTarget", &DrivingCamera::SetTarget)
      .op("RemoveTarget", &DrivingCamera::RemoveTarget)
      .op("ChangeCamera", &DrivingCamera::ChangeCamera)
      .op("SetMode", &DrivingCamera::setMode)
      .op("SwitchToChaseView", &DrivingCamera::switchToChaseView)
      .op("SwitchToHoodView", &DrivingCamera::switchToHoodView);
}

void DrivingCamera::SetTarget(GameObject* vehicle) {
  if (!vehicle) {
    RemoveTarget();
    return;
  }
  auto* vc = vehicle->getComponent<VehicleController>();
  // On a vehicle without a controller the present target is kept; only a null vehicle clears it.
  if (!vc) {
    log::error("DrivingCamera: {} has no VehicleController", vehicle->path());
    return;
  }
  setTarget(vc);
}

void DrivingCamera::setTarget(VehicleController* vehicle) {
  playerCar = vehicle;
  acquire();
}

void DrivingCamera::RemoveTarget() {
  // Both references are cleared together, so lateUpdate() sees no change of vehicle and returns
  // early, leaving the camera where it last stood.
  playerCar.reset();
  acquired_.reset();
  hood_.reset();
  wheel_.reset();
}

void DrivingCamera::setMode(int mode) {
  // A number outside the enumeration is refused and the present mode stays, since place() has a
  // case only for 0 to 5.
  if (mode < 0 || mode > 5) {
    log::error("DrivingCamera: no camera mode {}", mode);
    return;
  }
  cameraMode = static_cast<DrivingCameraMode>(mode);
}

void DrivingCamera::acquire() {
  // The old vehicle's mounts are dropped before the new one is examined, so a vehicle without
  // mounts cannot inherit them. Mounts and body shape are read only here: a mount added to the
  // vehicle later is not noticed until the vehicle is acquired again.
  acquired_ = playerCar;
  hood_.reset();
  wheel_.reset();
  snap_ = true;
  VehicleController* car = acquired_.get();
  if (!car) return;
  hood_ = car->gameObject().getComponentInChildren<HoodCameraMount>();
  wheel_ = car->gameObject().getComponentInChildren<WheelCameraMount>();
  if (auto* cfg = car->getComponent<VehicleCameraConfig>(); cfg && cfg->enabled()) {
    TPSDistance = cfg->distance;
    TPSHeight = cfg->height;
    if (cfg->pitch >= 0) TPSPitchAngle = cfg->pitch;
  }
  measureBody(*car);
}

void DrivingCamera::measureBody(const VehicleController& car) {
  // The vehicle's shape in its own space, from what it draws.
  const Transform& t = car.transform();
  // The bounds start inside out, so the first corner sets both of them.
  bodyMin_ = Vec3(1e9f);
  bodyMax_ = Vec3(-1e9f);
  bool any = false;
  for (MeshRenderer* r : car.gameObject().getComponentsInChildren<MeshRenderer>()) {
    if (!r->visible()) continue;
    const Mat4 m = r->shapeMatrix();
    for (int i = 0; i < 8; ++i) {
      // The three bits of i choose the signs of x, y and z, which walks the eight corners of a
      // unit cube: i = 5 gives (0.5, -0.5, 0.5). Each goes to world space and then into the
      // vehicle's own space, so the box does not depend on how the vehicle is turned.
      const Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
      const Vec3 local = t.inverseTransformPoint(Vec3(m * glm::vec4(corner, 1.0f)));
      bodyMin_ = glm::min(bodyMin_, local);
      bodyMax_ = glm::max(bodyMax_, local);
      any = true;
    }
  }
  // With nothing visible to measure, the inside-out bounds would throw the hood and wheel spots
  // far away; a zero box keeps them near the mounts.
  if (!any) bodyMin_ = bodyMax_ = Vec3(0.0f);
}

Vec3 DrivingCamera::hoodSpot() const {
  // Over the front of the vehicle, so that its own bonnet does not fill the view.
  Vec3 p = acquired_->transform().inverseTransformPoint(hood_->transform().position());
  // These are lower limits, so a mount already higher or further forward keeps its place. With a
  // top at 1.4 and a front at 2.2 the spot is at least 1.7 up and 1.8 forward.
  p.y = std::max(p.y, bodyMax_.y + kHoodClearance);
  p.z = std::max(p.z, bodyMax_.z - kHoodSetBack);
  return p;
}

Vec3 DrivingCamera::wheelSpot() const {
  // Out beside the vehicle's flank, looking along it past the wheel.
  Vec3 p = acquired_->transform().inverseTransformPoint(wheel_->transform().position());
  // The sign of the mount's x picks the flank, with zero counted as the right one. A mount at -0.8
  // on a body reaching -0.9 puts the camera at -1.8.
  const float side = p.x < 0 ? bodyMin_.x - kWheelClearance : bodyMax_.x + kWheelClearance;
  p.x = side;
  p.y = std::max(p.y, kWheelViewHeight);
  p.z -= kWheelSetBack;
  return p;
}

bool DrivingCamera::available(DrivingCameraMode m) const {
  switch (m) {
    case DrivingCameraMode::TPS:
      return true;
    case DrivingCameraMode::FPS:
      return useHoodCameraMode && hood_;
    case DrivingCameraMode::WHEEL:
      return useWheelCameraMode && wheel_;
    case DrivingCameraMode::FIXED:
      return useFixedCameraMode && engine().findObjectOfType<FixedCameraSpot>() != nullptr;
    case DrivingCameraMode::CINEMATIC:
      return useCinematicCameraMode && engine().findObjectOfType<CinematicCameraRig>() != nullptr;
    case DrivingCameraMode::TOP:
      return useTopCameraMode;
  }
  return false;
}

void DrivingCamera::ChangeCamera() {
  int m = static_cast<int>(cameraMode);
  // Six steps try the other five views and end on the present one. With no mounts, spot or rig, a
  // step from TPS passes over 1 to 4 and lands on TOP.
  for (int i = 0; i < 6; ++i) {
    m = (m + 1) % 6;
    if (available(static_cast<DrivingCameraMode>(m))) {
      cameraMode = static_cast<DrivingCameraMode>(m);
      return;
    }
  }
}

void DrivingCamera::applyFov(float fov) {
  fov_ = fov;
  // The value is stored even when no Camera is found, so fieldOfView() still reports it.
  if (auto* cam = gameObject().getComponentInChildren<Camera>()) cam->fieldOfView = fov;
}

void DrivingCamera::lateUpdate() {
  // Catches a playerCar that was assigned directly, without SetTarget(), and one whose reference
  // has become empty.
  if (playerCar.get() != acquired_.get()) acquire();
  if (!acquired_) return;
  place(Time::deltaTime());
}

namespace {

// The heading in degrees, from the ground part of the direction: (0, 0, 1) gives 0 and (1, 0, 0)
// gives 90.
float yawOf(const Vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

// Share of the way to go this frame for a rate in 1/s (none for a rate <= 0).
float share(float rate, float dt) { return std::clamp(rate * dt, 0.0f, 1.0f); }

}  // namespace

void DrivingCamera::place(float dt) {
  VehicleController* car = acquired_.get();
  const Transform& target = car->transform();
  const Vec3 at = target.position();
  const Quat facing = target.rotation();

  if (cameraMode != lastMode_) {
    // A hood camera fixed to its mount goes back to lagging once the view is left. This must come
    // before lastMode_ is overwritten, as that is the only record of the view being left.
    if (lastMode_ == DrivingCameraMode::FPS && hood_) hood_->unfixShake();
    lastMode_ = cameraMode;
    snap_ = true;
  }
  // The requested mode is left as it is, so a FixedCameraSpot or rig that turns up later brings
  // its view in by itself. The cases below use their mount, spot or rig without a null check and
  // rely on this test.
  shown_ = available(cameraMode) ? cameraMode : DrivingCameraMode::TPS;

  Vec3 position = transform().position();
  Quat rotation = transform().rotation();
  float fov = minimumFOV;
  switch (shown_) {
    case DrivingCameraMode::TPS: {
      // Backing up, the view eases back and up so that where the vehicle is
      // going (a bay behind it) comes into sight; it returns on the way forward.
      const float backing = car->signedSpeed() < -kBackingSpeed ? 1.0f : 0.0f;
      // The speed test flips between 0 and 1, and the blend turns that into a gradual move: at
      // 0.02 s a frame it covers 3% of what remains.
      reverse_ = snap_ ? backing : glm::mix(reverse_, backing, share(kReverseBlend, dt));
      // With the defaults and backing up in full, the distance grows from 6 to 9.6 m, the pitch
      // from 7 to 21 degrees and the height from 2 to 4.5 m.
      const float distance = TPSDistance * (1.0f + kReverseDistance * reverse_);
      const float pitch = TPSPitchAngle + kReversePitch * reverse_;
      const float wantedYaw = yawOf(facing * Vec3(0, 0, 1));
      const float wantedHeight = at.y + TPSHeight + kReverseHeight * reverse_;
      // Only the heading is taken from the vehicle, so its pitch and roll on rough ground do not
      // tilt the view.
      yaw_ = snap_ ? wantedYaw : lerpAngle(yaw_, wantedYaw, share(TPSRotationDamping, dt));
      height_ = snap_ ? wantedHeight : glm::mix(height_, wantedHeight, share(TPSHeightDamping, dt));
      position = at - angleAxis(yaw_, Vec3(0, 1, 0)) * Vec3(0, 0, 1) * distance;
      // The height replaces the y worked out above, so it is damped at its own rate, apart from
      // the heading.
      position.y = height_;
      rotation = quatFromEuler(Vec3(pitch, yaw_, 0));
      // With the defaults 75 km/h gives 57.5 degrees, and from 150 km/h on it stays at 65.
      fov = minimumFOV + speedFOV * std::clamp(car->speed() / 150.0f, 0.0f, 1.0f);
      break;
    }
    case DrivingCameraMode::FPS: {
      const Vec3 spot = target.transformPoint(hoodSpot());
      const bool exact = snap_ || hood_->shakeFixed();
      // The blend starts from where the camera stood last frame, which is what makes it lag. The
      // rotation is not blended and follows the vehicle at once.
      position = exact ? spot : glm::mix(position, spot, share(hood_->followSharpness, dt));
      rotation = facing * quatFromEuler(Vec3(kHoodPitch, 0, 0));
      fov = hood_->fieldOfView;
      break;
    }
    case DrivingCameraMode::WHEEL: {
      const Vec3 spot = wheelSpot();
      position = target.transformPoint(spot);
      // Turned a little away from the flank, which then keeps to the view's edge.
      rotation = facing * quatFromEuler(Vec3(kWheelPitch, spot.x < 0 ? -kWheelYaw : kWheelYaw, 0));
      fov = wheel_->fieldOfView;
      break;
    }
    case DrivingCameraMode::FIXED: {
      auto* spot = engine().findObjectOfType<FixedCameraSpot>();
      // A spot parented to a moving object would be carried along with it, so it is detached to
      // stand still in the world.
      if (spot->transform().parent()) spot->transform().setParent(nullptr);
      // Naming the vehicle on each frame starts the spot's own update(), which moves it ahead, and
      // carries a change of vehicle over to it.
      spot->watch(&car->gameObject());
      position = spot->transform().position();
      const Vec3 look = at - position;
      // With the vehicle practically on the spot there is no direction to look in, so the rotation
      // of the last frame is kept.
      if (glm::length(look) > 1e-3f) rotation = lookRotation(look);
      fov = spot->fieldOfViewFor(glm::length(look));
      break;
    }
    case DrivingCameraMode::CINEMATIC: {
      auto* rig = engine().findObjectOfType<CinematicCameraRig>();
      if (rig->transform().parent()) rig->transform().setParent(nullptr);
      rig->watch(&car->gameObject());
      // A rig without a pivot offers its own object, which follows the vehicle's position, so the
      // pivot is what gives the orbit its radius.
      GameObject* pivot = rig->pivot ? rig->pivot.get() : &rig->gameObject();
      position = pivot->transform().position();
      const Vec3 look = at + Vec3(0, 1, 0) - position;
      if (glm::length(look) > 1e-3f) rotation = lookRotation(look);
      fov = rig->targetFieldOfView;
      break;
    }
    case DrivingCameraMode::TOP:
      position = at + Vec3(0, topHeight, 0);
      // Looking straight down, the yaw keeps the vehicle's heading in line with the view.
      rotation = quatFromEuler(Vec3(90.0f, yawOf(facing * Vec3(0, 0, 1)), 0));
      fov = topFOV;
      break;
  }
  transform().setPositionAndRotation(position, rotation);
  applyFov(fov);
  // Cleared only after a full placement, so a jump asked for by acquire() or a mode change lasts
  // exactly one frame.
  snap_ = false;
}

}  // namespace at
