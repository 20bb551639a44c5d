#pragma once
// Trigger volumes along a route that change the follow camera's view while
// the player's vehicle passes through them:
//   ToggleFixedCamera          the top-down view for reversing manoeuvres,
//                              with an instruction panel shown once per stay;
//   CarCameraChangerInTunnels  the hood (first-person) view inside tunnels;
//   CinematicCameraTrig        the cinematic view for `delay` seconds, then
//                              back to the view it had on entry.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/vehicle/DrivingCamera.h"

namespace at {

class ToggleFixedCamera : public Component {
  AT_COMPONENT(ToggleFixedCamera, Component)
 public:
  static void describe(Type<ToggleFixedCamera>& t);

  Ref<DrivingCamera> drivingCamera;              // found at start
  Ref<GameObject> reverseDriveInstructionPanel;  // may be empty
  bool check = false;                            // the panel was shown during this stay

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

class CarCameraChangerInTunnels : public Component {
  AT_COMPONENT(CarCameraChangerInTunnels, Component)
 public:
  static void describe(Type<CarCameraChangerInTunnels>& t);

  Ref<DrivingCamera> drivingCamera;  // found at start, or a second later
  static constexpr double kSecondLook = 1.0;

  void start() override;
  void findDrivingCamera();
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

class CinematicCameraTrig : public Component {
  AT_COMPONENT(CinematicCameraTrig, Component)
 public:
  static void describe(Type<CinematicCameraTrig>& t);

  Ref<DrivingCamera> drivingCamera;  // set in the scene
  float delay = 0;                   // seconds the cinematic view lasts
  DrivingCameraMode ooldmode = DrivingCameraMode::TPS;

  void onTriggerEnter(Collider& other) override;
  void BackToNormal();
};

}  // namespace at
