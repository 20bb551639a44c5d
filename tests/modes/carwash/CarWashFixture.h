#pragma once
// A car wash built in code: the controller, the jet rig with one jet, a
// vehicle switcher with two cars, and the first car with its paint, its
// collider on the "Vehicle" layer and its CarColorChanger. Water hits are
// handed to the car as the particle effect hands them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "modes/carwash/CarColorChanger.h"
#include "modes/carwash/CarWashController.h"
#include "modes/carwash/controlSpay.h"
#include "modes/carwash/waterspayMovement.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/looks/Material.h"
#include "platform/looks/ParticleEffect.h"
#include "platform/looks/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/Frames.h"
#include "support/TempContent.h"
#include "transport/ChangePlayerVehicle.h"

namespace carwashtest {

class CarWashScene : public ::testing::Test {
 protected:
  CarWashScene() {
    at::log::setEcho(false);
    content.write("buildlist.json",
                  R"({"layers": ["Default", "", "", "", "", "", "", "", "Player", "Vehicle"],
                                        "scenes": [{"name": "Wash", "file": "scenes/wash.json"}]})");
    content.write("scenes/wash.json", R"({"objects": []})");
    engine.setSceneSource(std::make_shared<at::ContentLibrary>(content.dir()));
    engine.loadSceneNow(0);
    at::installPlugins(engine);

    auto& washObject = engine.createObject("CarWash");
    wash = &washObject.addComponent<at::CarWashController>();
    auto& rig = engine.createObject("Jets");
    jets = &rig.addComponent<at::controlSpay>();
    swing = &rig.addComponent<at::waterspayMovement>();
    jet = &engine.createObject("Jet", &rig).addComponent<at::ParticleEffect>();
    switcher = &engine.createObject("Switcher").addComponent<at::ChangePlayerVehicle>();

    car = &makeCar("Car1", true);
    nextCar = &makeCar("Car2", false);
    switcher->Cars = {car, nextCar};
    paint = car->getComponent<at::CarColorChanger>();
  }
  ~CarWashScene() override { at::log::setEcho(true); }

  // A car with a Paint material of its own name (clean and dull).
  at::GameObject& makeCar(const std::string& name, bool active) {
    auto& c = engine.createObject(name);
    c.setTag("Player");
    c.setLayer(9);
    auto& rb = c.addComponent<at::Rigidbody>();
    rb.useGravity = false;
    c.addComponent<at::BoxCollider>().size = at::Vec3(1.8f, 1.2f, 4.2f);
    auto& body = engine.createObject("Body", &c).addComponent<at::MeshRenderer>();
    at::MaterialRef m = at::MaterialLibrary::of(engine).get(name + "Paint");
    m->setShader("Paint");
    m->setColor(at::Color{0.6f, 0.1f, 0.1f, 1});
    m->setFloat("_Ratio", 0);
    m->setFloat("_RimPower", 8);
    body.setSharedMaterial(m);
    c.addComponent<at::CarColorChanger>().meshRenderer = &body;
    c.setActive(active);
    return c;
  }

  void start() { frames(1); }
  // `n` water particles hit the car.
  void hits(int n) {
    for (int i = 0; i < n; ++i) paint->onParticleCollision(jet->gameObject());
  }
  // Hits until the vehicle switcher hands over the next car (or `limit`);
  // how many it took, -1 for none.
  int hitsUntilHandOver(int limit) {
    for (int i = 1; i <= limit; ++i) {
      hits(1);
      if (switcher->carCounter == 1) return i;
    }
    return -1;
  }
  at::Material& carPaint() { return *paint->_meshRenderer; }
  float ratio() { return carPaint().getFloat("_Ratio"); }
  float rim() { return carPaint().getFloat("_RimPower"); }
  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }

  testsupport::TempContent content;
  at::Engine engine;
  at::CarWashController* wash = nullptr;
  at::controlSpay* jets = nullptr;
  at::waterspayMovement* swing = nullptr;
  at::ParticleEffect* jet = nullptr;
  at::ChangePlayerVehicle* switcher = nullptr;
  at::GameObject* car = nullptr;
  at::GameObject* nextCar = nullptr;
  at::CarColorChanger* paint = nullptr;
};

}  // namespace carwashtest
