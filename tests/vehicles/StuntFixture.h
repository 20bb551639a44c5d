#pragma once
// A stunt or flying level built in code: an engine with physics and a flat
// ground, the follow camera, a level controller with the panels a clear and
// a failure show, a stand-in vehicle switcher, and the player's vehicle (a
// car, or a truck with the flying truck's tagged parts) built the way the
// templates build them. Trigger volumes are told of the vehicle as the
// physics tells them (onTriggerEnter / onTriggerExit with its collider).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameControllerNEW.h"
#include "modes/parking/collisionWarning.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/engine/Provider.h"
#include "platform/log/Log.h"
#include "platform/looks/ParticleEffect.h"
#include "platform/physics/Physics.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "support/Frames.h"
#include "transport/VehicleSwitcher.h"
#include "transport/truckCollision.h"
#include "transport/truckRayCast.h"

namespace stunttest {

using testsupport::kFrame;

// Stands in for the level's vehicle switcher: the vehicle in hand.
class SwitcherStandIn : public at::Component, public at::VehicleSwitcher {
 public:
  at::Ref<at::GameObject> driven;
  void awake() override { at::provide<at::VehicleSwitcher>(*this); }
  bool holdsPlayer() const override { return false; }
  void setHoldsPlayer(bool) override {}
  bool unloadsOnly() const override { return false; }
  std::vector<bool> deckSlots() const override { return {}; }
  at::GameObject* truck() const override { return nullptr; }
  at::GameObject* drivenVehicle() const override { return driven.get(); }
  void changeTargrtVehicle() override {}
  void deactivateLastCar() override {}
  void UnloadCars() override {}
  at::Component& switcherComponent() override { return *this; }
};

class StuntScene : public ::testing::Test {
 protected:
  StuntScene() {
    at::log::setEcho(false);
    at::installPlugins(engine);
    auto& ground = engine.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<at::BoxCollider>().size = {2000, 1, 2000};
    auto& cam = engine.createObject("DrivingCamera");
    camera = &cam.addComponent<at::DrivingCamera>();
    camera->minimumFOV = 50;
    hud = &engine.createObject("HUD");
    auto& gcObject = engine.createObject("GameController");
    gcObject.setActive(false);
    gc = &gcObject.addComponent<at::GameControllerNEW>();
    gc->_skipTimer = 1000;
    gc->presentLevelTimer = 150;
    gc->callLevelClearTimer = 5;
    gc->levelClearDialogue.reset(&panel("LevelClearPanel"));
    gc->gameOverDialogue.reset(&panel("GameOverPanel"));
    gc->FinalCamera.reset(&panel("FinalCamera"));
    gc->drivingCamera = camera;
    switcher = &engine.createObject("Switcher").addComponent<SwitcherStandIn>();
  }
  ~StuntScene() override { at::log::setEcho(true); }

  at::GameObject& panel(const std::string& name) {
    auto& o = engine.createObject(name, hud);
    o.setActive(false);
    return o;
  }

  // A drivable vehicle on four wheels: a car (1200 kg, 4.2 m) or a truck
  // (8000 kg, 7.6 m), tagged "Player", its body frame on the ground under
  // its middle, +z forward.
  at::VehicleController& vehicle(const std::string& name, at::Vec3 at, bool truck = false) {
    auto& go = engine.createObject(name);
    go.setTag("Player");
    go.transform().setPosition(at);
    auto& rb = go.addComponent<at::Rigidbody>();
    rb.mass = truck ? 8000.0f : 1200.0f;
    auto& hull = go.addComponent<at::BoxCollider>();
    hull.size = truck ? at::Vec3(2.4f, 2.4f, 7.6f) : at::Vec3(1.8f, 1.15f, 4.2f);
    hull.center = {0, truck ? 2.0f : 0.975f, 0};
    auto c = std::make_unique<at::VehicleController>();
    const char* names[] = {"FL", "FR", "RL", "RR"};
    const float x = truck ? 1.05f : 0.8f, y = truck ? 0.75f : 0.55f, z = truck ? 2.4f : 1.35f;
    for (int i = 0; i < 4; ++i) {
      at::WheelConfig w;
      w.name = names[i];
      w.position = {i % 2 == 0 ? -x : x, y, i < 2 ? z : -z};
      w.radius = truck ? 0.5f : 0.35f;
      w.suspensionDistance = truck ? 0.35f : 0.3f;
      w.steer = i < 2;
      w.drive = i >= 2;
      c->wheels.push_back(w);
    }
    c->canControl = false;
    go.addComponent<at::VehicleCameraConfig>().distance = truck ? 16.0f : 8.0f;
    auto& vc = static_cast<at::VehicleController&>(go.addComponent(std::move(c)));
    switcher->driven = &go;
    at::GameControllerNEW::playerRef = &go;
    camera->setTarget(&vc);
    return vc;
  }

  // The stunt car: a vehicle with its hit warning and its booster wings
  // (hidden), and the speed lines of the scene.
  at::VehicleController& stuntCar(at::Vec3 at = {0, 0, 0}) {
    at::VehicleController& vc = vehicle("StuntCar", at);
    auto& wingsObject = engine.createObject("Wings", &vc.gameObject());
    wingsObject.setActive(false);
    warning = &vc.gameObject().addComponent<at::collisionWarning>();
    warning->car_Wings = &wingsObject;
    wings = &wingsObject;
    speedLines = &engine.createObject("SpeedLines", &vc.gameObject()).addComponent<at::SpeedLines>();
    return vc;
  }

  // A truck with what the flying truck works by its tags: a wing assembly
  // ("flyingObjects", with the "startFlying" animator) holding two wings
  // ("wings", each with its unfolding tween, hidden) and a pod, an exhaust
  // ("flyingExhaust") with a hidden jet, the nose sensor ("RayCastPoint",
  // disabled) and the push-back on the truck.
  at::VehicleController& flyingTruck(at::Vec3 at = {0, 0, 0}, const std::string& name = "Truck") {
    at::VehicleController& vc = vehicle(name, at, true);
    at::GameObject& truck = vc.gameObject();
    truck.addComponent<at::truckCollision>();
    auto& rig = engine.createObject("WingRig", &truck);
    rig.setTag("flyingObjects");
    rig.setActive(false);  // the animator takes its parameters when it wakes
    auto& animator = rig.addComponent<at::Animator>();
    at::AnimatorParameter flying;
    flying.name = "startFlying";
    animator.parameters.push_back(flying);
    rig.setActive(true);
    for (const char* side : {"WingL", "WingR"}) {
      auto& wing = engine.createObject(side, &rig);
      wing.setTag("wings");
      wing.transform().setLocalEulerAngles({0, 0, 90});
      auto& unfold = wing.addComponent<at::TweenAnimation>();
      unfold.animationType = at::TweenAnimationType::LocalRotate;
      unfold.endValue = {0, 0, 0};
      unfold.duration = 1;
      unfold.autoPlay = false;
      wing.setActive(false);
    }
    engine.createObject("Pod", &rig).setActive(false);
    auto& exhaust = engine.createObject("Exhaust", &truck);
    exhaust.setTag("flyingExhaust");
    engine.createObject("Jet", &exhaust).setActive(false);
    auto& nose = engine.createObject("Nose", &truck);
    nose.setTag("RayCastPoint");
    nose.transform().setLocalPosition({0, 2, 4.25f});
    nose.addComponent<at::truckRayCast>().setEnabled(false);
    return vc;
  }

  // A trigger volume of a size, with its component.
  template <typename T>
  T& trigger(const std::string& name, at::Vec3 at, at::Vec3 size = {14, 4, 2}) {
    auto& o = engine.createObject(name);
    o.transform().setPosition(at);
    auto& box = o.addComponent<at::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    return o.addComponent<T>();
  }

  static at::Collider& colliderOf(at::VehicleController& v) { return *v.getComponent<at::Collider>(); }

  void start() {
    gc->gameObject().setActive(true);
    frames(1);
  }
  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }
  static bool shown(const at::Ref<at::GameObject>& o) { return o && o->activeInHierarchy(); }

  at::Engine engine;
  at::DrivingCamera* camera = nullptr;
  at::GameObject* hud = nullptr;
  at::GameControllerNEW* gc = nullptr;
  SwitcherStandIn* switcher = nullptr;
  at::collisionWarning* warning = nullptr;
  at::GameObject* wings = nullptr;
  at::SpeedLines* speedLines = nullptr;
};

// The angle between two rotations, in degrees.
inline float turnedBetween(const at::Quat& a, const at::Quat& b) { return at::angleBetween(a, b); }

}  // namespace stunttest
