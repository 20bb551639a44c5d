#pragma once
// An engine with physics, and the small pieces machine tests are built from:
// claws and loads with trigger volumes, destination volumes, time advanced
// frame by frame or physics step by physics step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "support/Frames.h"

namespace at::machinetest {

using testsupport::kFrame;

// Counts the physics steps taken since it started.
class StepCounter : public Component {
 public:
  int steps = 0;
  void fixedUpdate() override { ++steps; }
};

class MachinesTest : public ::testing::Test {
 protected:
  MachinesTest() {
    log::setEcho(getenv("AT_ECHO") != nullptr);
    installPlugin(engine, "physics");
    counter = &engine.createObject("Steps").addComponent<StepCounter>();
    frames(1);
  }
  ~MachinesTest() override { log::setEcho(true); }

  // `at` is relative to the parent (the world for a root).
  GameObject& object(const std::string& name, Vec3 at = Vec3(0.0f), GameObject* parent = nullptr) {
    auto& go = engine.createObject(name, parent);
    go.transform().setLocalPosition(at);
    return go;
  }
  BoxCollider& triggerBox(GameObject& go, Vec3 size = Vec3(1.0f)) {
    auto& b = go.addComponent<BoxCollider>();
    b.size = size;
    b.isTrigger = true;
    return b;
  }
  // A moving part of a machine with a trigger volume: carried by game code
  // (a kinematic body), so that it meets static volumes too.
  GameObject& movingVolume(const std::string& name, const std::string& tag, Vec3 at,
                           GameObject* parent = nullptr) {
    auto& go = object(name, at, parent);
    go.setTag(tag);
    auto& rb = go.addComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    triggerBox(go);
    return go;
  }
  // A static destination volume.
  GameObject& destination(const std::string& name, const std::string& tag, Vec3 at) {
    auto& go = object(name, at);
    go.setTag(tag);
    triggerBox(go, Vec3(2.0f));
    return go;
  }

  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }
  // Runs frames until `n` more physics steps have been taken.
  void physicsSteps(int n) {
    int until = counter->steps + n;
    while (counter->steps < until) engine.frame(kFrame);
  }
  // Moves an object and lets the physics notice.
  void moveTo(GameObject& go, Vec3 at) {
    go.transform().setPosition(at);
    physicsSteps(2);
  }

  Engine engine;
  StepCounter* counter = nullptr;
};

// Records the scene events it is attached to, in order.
struct EventLog {
  std::vector<std::string> lines;
  void listen(SceneEvent& e, const std::string& name) {
    e.addListener([this, name] { lines.push_back(name); });
  }
  size_t count(const std::string& name) const {
    size_t n = 0;
    for (auto& l : lines) n += l == name;
    return n;
  }
};

}  // namespace at::machinetest
