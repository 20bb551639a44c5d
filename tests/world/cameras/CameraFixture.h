/*
 * Gives the camera tests one base class that owns an engine and a car, and adds the chase rig only
 * when a test calls chaseCamera. The constructor builds the car first, so the rig can hang mounts
 * on it and aim at its controller. The member pointers refer to objects that live in the engine;
 * vcam and settings stay null until chaseCamera runs. Simulated time moves on when a test calls
 * frames or seconds.
 */
#pragma once
// A vehicle and its cameras built in code: a car body (a wheel-less vehicle
// driven by setting its velocity), the vehicle package's follow camera, and
// the chase camera with its pivot and virtual camera.
#include <gtest/gtest.h>

#include <string>

#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/Frames.h"
#include "world/cameras/CarCameraCinematic.h"

namespace cameratest {

using testsupport::kFrame;

class CameraScene : public ::testing::Test {
 protected:
  CameraScene() {
    at::log::setEcho(false);
    at::installPlugins(engine);
    car = &engine.createObject("Car");
    car->setTag("Player");
    auto& rb = car->addComponent<at::Rigidbody>();
    // No ground is built, so gravity would pull the car down; it stays non-kinematic so that the
    // velocity set by drive moves it.
    rb.useGravity = false;
    rb.isKinematic = false;
    car->addComponent<at::BoxCollider>().size = at::Vec3(1.8f, 1.2f, 4.2f);
    vc = &car->addComponent<at::VehicleController>();
    vc->canControl = false;
  }
  ~CameraScene() override { at::log::setEcho(true); }

  // The chase camera: follower > pivot > virtual camera.
  at::CarCameraCinematic& chaseCamera(bool withMounts = true) {
    // Without the mounts the mode cycle has no hood or wheel view to step to.
    if (withMounts) {
      engine.createObject("Hood", car).addComponent<at::HoodCameraMount>();
      auto& wheel = engine.createObject("Wheel", car);
      wheel.transform().setLocalPosition({1.2f, 0.4f, 1});
      wheel.addComponent<at::WheelCameraMount>();
    }
    auto& follower = engine.createObject("Chase");
    // The follower stays inactive until its pivot, virtual camera, car and settings are in place,
    // so the chase camera does not start with them missing.
    follower.setActive(false);
    auto& pivotObject = engine.createObject("Pivot", &follower);
    vcam = &engine.createObject("Cam", &pivotObject).addComponent<at::VirtualCamera>();
    settings = &engine.createObject("Settings").addComponent<at::VehicleSettings>();
    auto& chase = follower.addComponent<at::CarCameraCinematic>();
    chase.playerCar.reset(vc);
    chase.vehicleSettings.reset(settings);
    follower.setActive(true);
    return chase;
  }
  void drive(at::Vec3 velocity) { car->getComponent<at::Rigidbody>()->setVelocity(velocity); }
  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }

  at::Engine engine;
  at::GameObject* car = nullptr;
  at::VehicleController* vc = nullptr;
  at::VirtualCamera* vcam = nullptr;
  at::VehicleSettings* settings = nullptr;
};

}  // namespace cameratest
