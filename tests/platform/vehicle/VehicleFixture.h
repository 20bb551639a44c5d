/*
 * Base class for the vehicle tests, which add a vehicle with car(), set its inputs, and step time
 * with frames() or seconds() before they check the result. The constructor installs the plugins
 * before it creates the ground, so they are in place when the first collider is added. Log echo is
 * switched off while a scene lives and back on when it ends.
 */
#pragma once
// An engine with physics and a flat ground, and a car built in code the way
// a template builds one.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/MobileInputButtons.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/Frames.h"

namespace at::vehicletest {

using testsupport::kFrame;

class VehicleScene : public ::testing::Test {
 protected:
  VehicleScene() {
    log::setEcho(false);
    installPlugins(engine);
    auto& ground = engine.createObject("Ground");
    // One unit thick and centred at -0.5, the ground has its top at y 0; it ends 1000 from the
    // origin.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {2000, 1, 2000};
  }
  ~VehicleScene() override { log::setEcho(true); }

  VehicleController& car(const std::string& name, Vec3 at) {
    auto& go = engine.createObject(name);
    go.transform().setPosition(at);
    auto& rb = go.addComponent<Rigidbody>();
    rb.mass = 1200;
    auto& hull = go.addComponent<BoxCollider>();
    hull.size = {1.8f, 0.6f, 4.2f};
    hull.center = {0, 0.75f, 0};
    rb.setCenterOfMass({0, 0.45f, 0});
    // Filled in while detached, so the wheels and top speed are in place before the object
    // receives the controller.
    auto c = std::make_unique<VehicleController>();
    const char* names[] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
      WheelConfig w;
      w.name = names[i];
      // Even indices are left, the first two front: i = 1 gives FR at (0.8, 0.55, 1.35).
      w.position = {i % 2 == 0 ? -0.8f : 0.8f, 0.55f, i < 2 ? 1.35f : -1.35f};
      w.steer = i < 2;
      w.drive = i >= 2;
      w.handbrake = i >= 2;
      auto& model = engine.createObject(std::string(names[i]) + "Wheel", &go);
      w.model = &model;
      c->wheels.push_back(w);
    }
    c->topSpeed = 100;
    return static_cast<VehicleController&>(go.addComponent(std::move(c)));
  }

  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }

  Engine engine;
};

}  // namespace at::vehicletest
