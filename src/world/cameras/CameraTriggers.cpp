/*
 * Switches the driving camera's mode as colliders tagged as the player enter and leave trigger
 * volumes. Each component keeps its own reference to the camera and writes through it, with no
 * shared record of who set the view last, so where volumes overlap the latest write decides. Two
 * of the components look the camera up at start; the third depends on the reference set in the
 * scene and restores the view by a timer instead of on exit.
 */
#include "world/cameras/CameraTriggers.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"

namespace at {

AT_REGISTER(ToggleFixedCamera)
AT_REGISTER(CarCameraChangerInTunnels)
AT_REGISTER(CinematicCameraTrig)

namespace {

// The collider that came in is the player's when its own object is tagged so.
bool isPlayer(const Collider& c) { return c.compareTag("Player"); }

}  // namespace

// ---- ToggleFixedCamera ----

void ToggleFixedCamera::describe(Type<ToggleFixedCamera>& t) {
  t.field("drivingCamera", &ToggleFixedCamera::drivingCamera)
      .field("reverseDriveInstructionPanel", &ToggleFixedCamera::reverseDriveInstructionPanel)
      .field("check", &ToggleFixedCamera::check);
}

void ToggleFixedCamera::start() {
  drivingCamera = engine().findObjectOfType<DrivingCamera>();
  if (!drivingCamera) log::error("{}: there is no driving camera in the scene", Component::describe());
}

void ToggleFixedCamera::onTriggerEnter(Collider& other) {
  if (!isPlayer(other) || !drivingCamera) return;
  drivingCamera->cameraMode = DrivingCameraMode::TOP;
}

// Runs repeatedly while the player is inside, so check is what keeps the panel from being
// activated again; without a panel it stays false.
void ToggleFixedCamera::onTriggerStay(Collider& other) {
  if (!isPlayer(other) || check || !reverseDriveInstructionPanel) return;
  setActiveIfSet(reverseDriveInstructionPanel, true);
  check = true;
}

void ToggleFixedCamera::onTriggerExit(Collider& other) {
  if (!isPlayer(other)) return;
  // Leaving sets the chase view whatever the view was on entry, since the earlier mode is not
  // saved here.
  if (drivingCamera) drivingCamera->cameraMode = DrivingCameraMode::TPS;
  if (reverseDriveInstructionPanel) {
    setActiveIfSet(reverseDriveInstructionPanel, false);
    check = false;
  }
}

// ---- CarCameraChangerInTunnels ----

void CarCameraChangerInTunnels::describe(Type<CarCameraChangerInTunnels>& t) {
  t.field("drivingCamera", &CarCameraChangerInTunnels::drivingCamera)
      .op("findDrivingCamera", &CarCameraChangerInTunnels::findDrivingCamera);
}

void CarCameraChangerInTunnels::start() {
  drivingCamera = engine().findObjectOfType<DrivingCamera>();
  // One more look covers a camera that comes into the scene after this start; the error is logged
  // only if that fails too.
  if (!drivingCamera) invoke("findDrivingCamera", kSecondLook);
}

void CarCameraChangerInTunnels::findDrivingCamera() {
  drivingCamera = engine().findObjectOfType<DrivingCamera>();
  if (!drivingCamera) log::error("{}: there is no driving camera in the scene", Component::describe());
}

void CarCameraChangerInTunnels::onTriggerEnter(Collider& other) {
  if (isPlayer(other) && drivingCamera) drivingCamera->switchToHoodView();
}

void CarCameraChangerInTunnels::onTriggerExit(Collider& other) {
  if (isPlayer(other) && drivingCamera) drivingCamera->switchToChaseView();
}

// ---- CinematicCameraTrig ----

void CinematicCameraTrig::describe(Type<CinematicCameraTrig>& t) {
  t.field("drivingCamera", &CinematicCameraTrig::drivingCamera)
      .field("delay", &CinematicCameraTrig::delay)
      .range(0, 3600)
      .field("ooldmode", &CinematicCameraTrig::ooldmode)
      .op("BackToNormal", &CinematicCameraTrig::BackToNormal);
}

void CinematicCameraTrig::onTriggerEnter(Collider& other) {
  if (!isPlayer(other)) return;
  if (!drivingCamera) {
    log::error("{}: no driving camera is set", Component::describe());
    return;
  }
  // The mode has to be saved before the next line overwrites it, as BackToNormal() has nothing
  // else to restore from.
  ooldmode = drivingCamera->cameraMode;
  drivingCamera->cameraMode = DrivingCameraMode::CINEMATIC;
  invoke("BackToNormal", delay);
}

void CinematicCameraTrig::BackToNormal() {
  if (drivingCamera) drivingCamera->cameraMode = ooldmode;
}

}  // namespace at
