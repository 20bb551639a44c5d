#pragma once
// A small world for the switching, destination and checkpoint tests: ground,
// the level controller, the follow camera, and vehicles spawned from the test
// templates in content/. Time is advanced in whole frames of 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/GameControllerNEW.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "support/Frames.h"

namespace at::test {

using testsupport::kFrame;

class SwitchingTest : public ::testing::Test {
 protected:
  SwitchingTest() {
    log::setEcho(false);
    installPlugins(engine);
    content_ = std::make_shared<ContentLibrary>(AT_SWITCHING_CONTENT);
    engine.setSceneSource(content_);

    auto& ground = object("Ground", {0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = Vec3(2000, 1, 2000);

    game = &object("Game").addComponent<GameControllerNEW>();
    // Out of the way: no opening skip and no countdown running out.
    game->_skipTimer = 100000;
    game->presentLevelTimer = 100000;
    camera = &object("Camera", {0, 5, -40}).addComponent<DrivingCamera>();
    game->drivingCamera = camera;
  }
  ~SwitchingTest() override { log::setEcho(true); }

  GameObject& object(const std::string& name, Vec3 at = Vec3(0), GameObject* parent = nullptr) {
    auto& go = engine.createObject(name, parent);
    go.transform().setPosition(at);
    return go;
  }

  // A copy of a test template ("switching/car", "switching/truck").
  GameObject& spawn(const std::string& templ, const std::string& name, Vec3 at, float yaw = 0) {
    GameObject* go = engine.instantiate(engine.findTemplate(templ), at, quatFromEuler(Vec3(0, yaw, 0)));
    if (!go) throw std::runtime_error("template " + templ + " did not spawn");
    go->setName(name);
    return *go;
  }
  TemplateRef templ(const std::string& name) { return engine.findTemplate(name); }

  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }
  double now() const { return engine.time().time; }

  static VehicleController& vc(GameObject& v) { return *v.getComponent<VehicleController>(); }
  static Rigidbody& body(GameObject& v) { return *v.getComponent<Rigidbody>(); }

  // The level was cleared: the level controller's clear is on its way.
  bool levelCleared() const { return game->isInvoking("ClearLevel"); }

  Engine engine;
  GameControllerNEW* game = nullptr;
  DrivingCamera* camera = nullptr;

 private:
  std::shared_ptr<ContentLibrary> content_;
};

}  // namespace at::test
