#pragma once
// Where the driving camera goes in its other views, and the vehicle's lights.
//   HoodCameraMount  on a vehicle: the hood (first-person) view.
//   WheelCameraMount on a vehicle: the view low beside a wheel.
//   FixedCameraSpot  in the scene: a roadside spot that watches the vehicle
//                    go by and, while tracking, turns to it and moves on
//                    ahead of it.
//   CinematicCameraRig in the scene: circles the vehicle slowly; the camera
//                    sits on its pivot.
//   VehicleCameraConfig on a vehicle: its chase-view distance and height.
//   LightController  on a vehicle: the headlights.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class HoodCameraMount : public Component {
  AT_COMPONENT(HoodCameraMount, Component)
 public:
  static void describe(Type<HoodCameraMount>& t);

  float fieldOfView = 60.0f;
  // How quickly the camera catches up with the mount (1/s); it softens the
  // jolts of the road.
  float followSharpness = 25.0f;

  // The camera stops lagging and sits exactly on the mount from now on until
  // the view is left.
  void fixShake() { shakeFixed_ = true; }
  bool shakeFixed() const { return shakeFixed_; }
  void unfixShake() { shakeFixed_ = false; }

 private:
  bool shakeFixed_ = false;
};

class WheelCameraMount : public Component {
  AT_COMPONENT(WheelCameraMount, Component)
 public:
  static void describe(Type<WheelCameraMount>& t);
  float fieldOfView = 60.0f;
};

class FixedCameraSpot : public Component {
  AT_COMPONENT(FixedCameraSpot, Component)
 public:
  static void describe(Type<FixedCameraSpot>& t);

  bool trackingEnabled = true;
  float aheadDistance = 40.0f;  // where a new spot is put, ahead of the vehicle
  float sideOffset = 8.0f;      // and to its side
  float spotHeight = 2.5f;
  float maxDistance = 60.0f;  // beyond this (while tracking) the spot moves on
  float minFieldOfView = 20.0f;
  float maxFieldOfView = 60.0f;

  // Moves the spot ahead of the watched vehicle, to the side of its path.
  void changePosition();
  // The camera tells the spot what it watches.
  void watch(GameObject* vehicle) { watched_ = vehicle; }
  // Field of view that keeps the vehicle about the same size on screen.
  float fieldOfViewFor(float distance) const;

  void update() override;

 private:
  Ref<GameObject> watched_;
  bool leftSide_ = false;
};

class CinematicCameraRig : public Component {
  AT_COMPONENT(CinematicCameraRig, Component)
 public:
  static void describe(Type<CinematicCameraRig>& t);

  Ref<GameObject> pivot;  // the camera sits here, looking at the vehicle
  float targetFieldOfView = 40.0f;
  float orbitSpeed = 12.0f;  // degrees per second about the vehicle

  void watch(GameObject* vehicle) { watched_ = vehicle; }
  void lateUpdate() override;

 private:
  Ref<GameObject> watched_;
};

class VehicleCameraConfig : public Component {
  AT_COMPONENT(VehicleCameraConfig, Component)
 public:
  static void describe(Type<VehicleCameraConfig>& t);
  float distance = 6.0f;
  float height = 2.0f;
  // Degrees the chase view looks down; below zero keeps the camera's own.
  float pitch = -1.0f;

  void onEnable() override;
};

class LightController : public Component {
  AT_COMPONENT(LightController, Component)
 public:
  static void describe(Type<LightController>& t);

  Ref<GameObject> frontLights;
  bool isOn = false;

  void frontLightsToggle();
  void start() override;
};

}  // namespace at
