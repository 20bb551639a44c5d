/*
 * Spins the player's vehicle at a ramp and moves the follow camera for the length of the spin.
 * FindPlayer() looks up the vehicle and camera shortly after start and records the camera's
 * resting values. An entry sets the deadline and startRotation, update() then turns the vehicle a
 * step per frame, and stopRotation() sends the camera back once the angle is used up.
 */
#include "vehicles/stunts/FlipTrig.h"

#include "core/GameControllerNEW.h"
#include "modes/parking/collisionWarning.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/DrivingCamera.h"
#include "vehicles/CameraTween.h"

namespace at {

AT_REGISTER(FlipTrig)

void FlipTrig::describe(Type<FlipTrig>& t) {
  using C = FlipTrig;
  t.field("playerTruck", &C::playerTruck)
      .field("speedOfFlips", &C::speedOfFlips)
      .range(-1e5, 1e5)
      .field("maxTime", &C::maxTime)
      .field("isChangeCameraPosition", &C::isChangeCameraPosition)
      .field("cameraTpsDistance", &C::cameraTpsDistance)
      .range(-1000, 1000)
      .field("cameraTpsHeight", &C::cameraTpsHeight)
      .range(-1000, 1000)
      .field("cameraTpsPitch", &C::cameraTpsPitch)
      .range(-90, 90)
      .field("transitionSpeed", &C::transitionSpeed)
      .range(0, 60)
      .field("isChangeRotation", &C::isChangeRotation)
      .field("rotationleft", &C::rotationleft)
      .range(0, 1e5)
      .field("yAxis", &C::yAxis)
      .field("zAxis", &C::zAxis)
      .field("isActivateWings", &C::isActivateWings)
      .field("isPlaySoundEffect", &C::isPlaySoundEffect)
      .field("jumpSoundEffect", &C::jumpSoundEffect)
      .field("drivingCamera", &C::drivingCamera)
      .field("gameControllerScript", &C::gameControllerScript)
      .field("startRotation", &C::startRotation)
      .field("flyingObjects", &C::flyingObjects)
      .field("origTpsDistance", &C::origTpsDistance)
      .field("origTpsHeight", &C::origTpsHeight)
      .field("origTpsPitch", &C::origTpsPitch)
      .op("FindPlayer", &C::FindPlayer)
      .op("stopRotation", &C::stopRotation)
      .op("disableWings", &C::disableWings);
}

void FlipTrig::start() {
  // A source assigned in the scene is kept; the ramp's own is only the fallback.
  if (!jumpSoundEffect) jumpSoundEffect = getComponent<AudioSource>();
  gameControllerScript = engine().findObjectOfType<GameControllerNEW>();
  invoke("FindPlayer", kFindPlayerDelay);
}

void FlipTrig::FindPlayer() {
  drivingCamera = engine().findObjectOfType<DrivingCamera>();
  playerTruck = GameControllerNEW::playerRef;
  if (!playerTruck) log::info("{}: no player vehicle to spin yet", describe());
  if (auto* cam = drivingCamera.get()) {
    // The return tween aims at these recorded values rather than undoing the offsets, so repeated
    // entries do not make the camera drift.
    origTpsDistance = cam->TPSDistance;
    origTpsHeight = cam->TPSHeight;
    origTpsPitch = cam->TPSPitchAngle;
  } else {
    log::info("{}: no follow camera to move", describe());
  }
  flyingObjects.reset();
  if (GameObject* player = engine().findWithTag("Player"))
    if (auto* warning = player->getComponent<collisionWarning>()) flyingObjects = warning->car_Wings;
}

void FlipTrig::onTriggerEnter(Collider& other) {
  // Entries during a spin are ignored; otherwise another collider of the same vehicle would add
  // the camera offsets again and move the deadline.
  if (!other.compareTag("Player") || startRotation) return;
  if (isChangeRotation) startRotation = true;
  // The allowance becomes a point in game time: a first entry at 40 s with 3 s allowed gives 43.
  maxTime = static_cast<float>(Time::time()) + maxTime;
  if (isChangeCameraPosition) {
    if (auto* cam = drivingCamera.get()) {
      cam->setRotationDamping(kSpinDamping);
      tweenCamera(cam->TPSDistance + cameraTpsDistance, cam->TPSHeight + cameraTpsHeight,
                  cam->TPSPitchAngle + cameraTpsPitch);
    }
  }
  if (isPlaySoundEffect)
    if (auto* sound = jumpSoundEffect.get()) sound->play();
}

void FlipTrig::update() {
  if (!startRotation || Time::time() >= static_cast<double>(maxTime)) return;
  float step = speedOfFlips * Time::deltaTime();
  // With a step of 7 degrees, 51 steps turn 357 and the last 3 are dropped. On a later entry
  // nothing is left, so the first update goes straight to stopRotation().
  if (rotationleft > step) {
    rotationleft -= step;
  } else {
    rotationleft = 0.0f;
    stopRotation();
    step = 0.0f;
  }
  GameObject* vehicle = playerTruck.get();
  if (!vehicle) return;
  Transform& tr = vehicle->transform();
  if (zAxis)
    tr.rotate(Vec3(0.0f, 0.0f, step), Space::Self);
  else if (yAxis)
    tr.rotate(Vec3(0.0f, step, 0.0f), Space::Self);
  else
    tr.rotate(Vec3(0.0f, step, step), Space::Self);
}

void FlipTrig::stopRotation() {
  if (isChangeRotation) startRotation = false;
  if (!isChangeCameraPosition) return;
  if (auto* cam = drivingCamera.get()) {
    cam->setRotationDamping(kNormalDamping);
    tweenCamera(origTpsDistance, origTpsHeight, origTpsPitch);
  }
}

void FlipTrig::disableWings() {
  // The reference is empty when the player has no collisionWarning, and isActivateWings can keep
  // the wings on.
  if (GameObject* wings = flyingObjects.get(); wings && isActivateWings) wings->setActive(false);
}

void FlipTrig::tweenCamera(float distance, float height, float pitch) {
  DrivingCamera* cam = drivingCamera.get();
  if (!cam) return;
  // transitionSpeed is a duration in seconds, so a larger value moves the camera more slowly. The
  // keys match on the way out and back, so a return started early replaces the outward tween
  // instead of competing with it.
  tweenCameraSetting(*cam, &DrivingCamera::TPSDistance, "TPSDistance", distance, transitionSpeed);
  tweenCameraSetting(*cam, &DrivingCamera::TPSHeight, "TPSHeight", height, transitionSpeed);
  tweenCameraSetting(*cam, &DrivingCamera::TPSPitchAngle, "TPSPitchAngle", pitch, transitionSpeed);
}

}  // namespace at
