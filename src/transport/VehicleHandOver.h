#pragma once
// The hand-over steps that make a vehicle the player's or park it again,
// shared by the mission set-up and its interludes. Each step acts on what the
// vehicle has and skips what it lacks (a ship has no minimap marker in some
// scenes); a missing vehicle is one log line.
#include "platform/engine/GameObject.h"

namespace at {

class DrivingCamera;

namespace handover {

// The vehicle's minimap marker shown.
void markerOn(GameObject* v);
// Its VehicleController enabled or disabled.
void controller(GameObject* v, bool on);
// Its driver control switched on or off.
void driver(GameObject* v, bool on);
void stopEngine(GameObject* v);
// The follow camera follows the vehicle's VehicleController.
void cameraTo(DrivingCamera* camera, GameObject* v);
// Its VehicleCameraConfig enabled (the follow camera takes its distance and height).
void cameraSettings(GameObject* v, bool on);
// Rigid body flags.
void kinematic(GameObject* v, bool on);
void freezeAll(GameObject* v);
void unfreeze(GameObject* v);
void setActive(GameObject* v, bool on);

}  // namespace handover
}  // namespace at
