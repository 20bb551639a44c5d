/*
 * Poses the scene's camera spots around a watched vehicle and hands a vehicle's own settings to
 * its cameras and lights. The spot and the rig stay idle until watch() names a vehicle; from then
 * on the spot turns and jumps ahead in update(), while the rig follows in lateUpdate(). Neither
 * moves a camera: they pose their own objects, and the driving camera reads its place from them.
 */
#include "platform/vehicle/CameraMounts.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace at {

AT_REGISTER(HoodCameraMount)
AT_REGISTER(WheelCameraMount)
AT_REGISTER(FixedCameraSpot)
AT_REGISTER(CinematicCameraRig)
AT_REGISTER(VehicleCameraConfig)
AT_REGISTER(LightController)

void HoodCameraMount::describe(Type<HoodCameraMount>& t) {
  t.field("fieldOfView", &HoodCameraMount::fieldOfView)
      .field("followSharpness", &HoodCameraMount::followSharpness)
      .op("fixShake", &HoodCameraMount::fixShake);
}

void WheelCameraMount::describe(Type<WheelCameraMount>& t) {
  t.field("fieldOfView", &WheelCameraMount::fieldOfView);
}

void FixedCameraSpot::describe(Type<FixedCameraSpot>& t) {
  t.field("trackingEnabled", &FixedCameraSpot::trackingEnabled)
      .field("aheadDistance", &FixedCameraSpot::aheadDistance)
      .field("sideOffset", &FixedCameraSpot::sideOffset)
      .field("spotHeight", &FixedCameraSpot::spotHeight)
      .field("maxDistance", &FixedCameraSpot::maxDistance)
      .field("minFieldOfView", &FixedCameraSpot::minFieldOfView)
      .field("maxFieldOfView", &FixedCameraSpot::maxFieldOfView)
      .op("changePosition", &FixedCameraSpot::changePosition);
}

void FixedCameraSpot::changePosition() {
  GameObject* v = watched_.get();
  if (!v) return;
  const Transform& t = v->transform();
  Vec3 forward = t.forward();
  forward.y = 0;
  // A vehicle pointing straight up or down has no heading on the ground, and a zero vector cannot
  // be normalised, so the world's z axis stands in.
  if (glm::length(forward) < 1e-3f) forward = Vec3(0, 0, 1);
  forward = glm::normalize(forward);
  // The heading turned a quarter to the right on the ground: (0, 0, 1) gives (1, 0, 0), already of
  // unit length.
  const Vec3 right(forward.z, 0, -forward.x);
  // Alternate sides of the road from one spot to the next.
  leftSide_ = !leftSide_;
  Vec3 p = t.position() + forward * aheadDistance + right * (leftSide_ ? -sideOffset : sideOffset);
  p.y = t.position().y + spotHeight;
  transform().setPosition(p);
}

float FixedCameraSpot::fieldOfViewFor(float distance) const {
  // Narrower the farther the vehicle is, so it keeps its size on screen.
  float fov = glm::degrees(2.0f * std::atan(6.0f / std::max(distance, 1.0f)));
  return std::clamp(fov, minFieldOfView, maxFieldOfView);
}

void FixedCameraSpot::update() {
  GameObject* v = watched_.get();
  if (!trackingEnabled || !v) return;
  // With the defaults a new spot lies about 41 m from the vehicle, inside the 60 m limit, so it
  // holds still until the vehicle has driven past and away. A limit below that 41 m would move the
  // spot on every update.
  if (glm::length(v->transform().position() - transform().position()) > maxDistance) {
    changePosition();
  }
  // A camera attached to the spot looks at the vehicle going by.
  const Vec3 look = v->transform().position() + Vec3(0, 1, 0) - transform().position();
  if (glm::length(look) > 1e-3f) transform().setRotation(lookRotation(look));
}

void CinematicCameraRig::describe(Type<CinematicCameraRig>& t) {
  t.field("pivot", &CinematicCameraRig::pivot)
      .field("targetFieldOfView", &CinematicCameraRig::targetFieldOfView)
      .field("orbitSpeed", &CinematicCameraRig::orbitSpeed);
}

void CinematicCameraRig::lateUpdate() {
  GameObject* v = watched_.get();
  if (!v) return;
  transform().setPosition(v->transform().position());
  // Turning about the world's vertical keeps the orbit level even if the rig is tilted; at 12
  // degrees per second a full circle takes 30 s.
  transform().rotate(Vec3(0, 1, 0), orbitSpeed * Time::deltaTime(), Space::World);
}

void VehicleCameraConfig::describe(Type<VehicleCameraConfig>& t) {
  t.field("distance", &VehicleCameraConfig::distance)
      .field("height", &VehicleCameraConfig::height)
      .field("pitch", &VehicleCameraConfig::pitch);
}

void VehicleCameraConfig::onEnable() {
  auto* self = getComponent<VehicleController>();
  if (!self) return;
  // This covers a config enabled while a camera already has this vehicle as playerCar; a camera
  // that takes the vehicle later reads the same fields in DrivingCamera::acquire().
  for (DrivingCamera* cam : engine().findObjectsOfType<DrivingCamera>()) {
    if (cam->playerCar.get() == self) {
      cam->TPSDistance = distance;
      cam->TPSHeight = height;
      if (pitch >= 0) cam->TPSPitchAngle = pitch;
    }
  }
}

void LightController::describe(Type<LightController>& t) {
  t.field("frontLights", &LightController::frontLights)
      .field("isOn", &LightController::isOn)
      .op("frontLightsToggle", &LightController::frontLightsToggle);
}

void LightController::start() {
  if (frontLights) frontLights->setActive(isOn);
}

void LightController::frontLightsToggle() {
  isOn = !isOn;
  if (frontLights) frontLights->setActive(isOn);
}

}  // namespace at
