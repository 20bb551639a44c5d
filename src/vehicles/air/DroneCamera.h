#pragma once
// The game's hooks into the drone package: the camera that follows the drone
// under control, and the propellers of a drone. They call the package's own
// steps at its moments (see platform/misc/Drone.h) and add nothing to them.
#include "platform/misc/Drone.h"

namespace at {

class DroneCamera : public DroneCameraBehaviour {
  AT_COMPONENT(DroneCamera, DroneCameraBehaviour)
 public:
  static void describe(Type<DroneCamera>& t);

  // When created, the camera's set-up.
  void awake() override { setupCamera(); }
  // Every physics step, the follow step (first or third person), then the zoom.
  void fixedUpdate() override {
    followStep();
    zoomStep();
  }
  // Every frame, the choice of the drone to control.
  void update() override { chooseDrone(); }
};

class DronePropelers : public DronePropellerBehaviour {
  AT_COMPONENT(DronePropelers, DronePropellerBehaviour)
 public:
  static void describe(Type<DronePropelers>& t);

  void awake() override { setupPropellers(); }
  // Every frame, the spin from the controls, then the speed differences
  // between the propellers.
  void update() override {
    rotatePropellers();
    propellerSpeedDifferences();
  }
};

}  // namespace at
