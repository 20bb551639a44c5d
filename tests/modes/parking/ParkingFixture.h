#pragma once
// A parking level built in code: the level controller with its hit labels
// and panels, a player car with a body and a collider, barriers, and a
// content folder for the warning sign's template. Hits are handed to the
// components as the physics hands them (a Collision naming the barrier).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameControllerNEW.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/looks/Material.h"
#include "platform/looks/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"
#include "support/Frames.h"
#include "support/TempContent.h"

namespace parkingtest {

using testsupport::kFrame;

class ParkingScene : public ::testing::Test {
 protected:
  ParkingScene() {
    at::log::setEcho(false);
    content.write("buildlist.json", R"({"scenes": [{"name": "Level", "file": "scenes/level.json"}]})");
    content.write("scenes/level.json", R"({"objects": []})");
    content.write("templates/warning.json", R"({"name": "Warning", "children": [{"name": "Mark"}]})");
    engine.setSceneSource(std::make_shared<at::ContentLibrary>(content.dir()));
    engine.loadSceneNow(0);
    at::installPlugins(engine);
    hud = &engine.createObject("HUD");
    auto& gcObject = engine.createObject("GameController");
    gcObject.setActive(false);
    gc = &gcObject.addComponent<at::GameControllerNEW>();
    gc->gameOverDialogue.reset(&engine.createObject("GameOverPanel", hud));
    gc->gameOverDialogue->setActive(false);
    gc->hitsRemainingText.reset(&label("HitsLeft"));
    gc->HitsText.reset(&label("HitCount"));
    gc->truckCollisionFill.reset(&engine.createObject("Fill", hud).addComponent<at::Image>());
    gc->_skipTimer = 1000;
    gc->presentLevelTimer = 150;
    car = &engine.createObject("Car");
    car->setTag("Player");
    auto& rb = car->addComponent<at::Rigidbody>();
    rb.useGravity = false;
    car->addComponent<at::BoxCollider>().size = at::Vec3(1.8f, 1.2f, 4.2f);
  }
  ~ParkingScene() override { at::log::setEcho(true); }

  at::Text& label(const std::string& name) { return engine.createObject(name, hud).addComponent<at::Text>(); }

  // A barrier with a collider and a renderer, tagged "Barrier".
  at::GameObject& barrier(const std::string& name, at::Vec3 at, const std::string& tag = "Barrier") {
    auto& b = engine.createObject(name);
    b.setTag(tag);
    b.transform().setPosition(at);
    b.addComponent<at::BoxCollider>().size = at::Vec3(3, 1, 0.3f);
    b.addComponent<at::MeshRenderer>().setSharedMaterial(at::MaterialLibrary::of(engine).get("Stripes"));
    return b;
  }
  // The collision the car's components are told of when it touches `b`.
  static at::Collision hit(at::GameObject& b, at::Vec3 point) {
    at::Collision c;
    c.collider = b.getComponent<at::Collider>();
    c.gameObject = &b;
    at::ContactPoint p;
    p.point = point;
    p.normal = at::Vec3(0, 0, -1);
    c.contacts.push_back(p);
    c.relativeVelocity = at::Vec3(0, 0, 5);
    return c;
  }
  void start() {
    gc->gameObject().setActive(true);
    frames(1);
  }
  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }
  at::MaterialRef material(const std::string& name) { return at::MaterialLibrary::of(engine).get(name); }

  testsupport::TempContent content;
  at::Engine engine;
  at::GameObject* hud = nullptr;
  at::GameControllerNEW* gc = nullptr;
  at::GameObject* car = nullptr;
};

}  // namespace parkingtest
