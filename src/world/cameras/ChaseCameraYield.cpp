/*
 * Polls the follow camera's mode on update and toggles the chase camera only when its rendering
 * state disagrees, so an unchanged view causes no repeated toggles.
 */
#include "world/cameras/ChaseCameraYield.h"

#include "platform/vehicle/DrivingCamera.h"
#include "world/cameras/CarCameraCinematic.h"

namespace at {

AT_REGISTER(ChaseCameraYield)

void ChaseCameraYield::describe(Type<ChaseCameraYield>& t) {
  t.field("chaseCamera", &ChaseCameraYield::chaseCamera)
      .field("drivingCamera", &ChaseCameraYield::drivingCamera);
}

void ChaseCameraYield::update() {
  // With either reference unset, nothing is switched.
  if (!chaseCamera || !drivingCamera) return;
  const bool chaseShows = drivingCamera->cameraMode == DrivingCameraMode::TPS;
  if (chaseCamera->isRendering != chaseShows) chaseCamera->ToggleCamera(chaseShows);
}

}  // namespace at
