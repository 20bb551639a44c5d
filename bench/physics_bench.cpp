// Physics speed on a busy road: one truck with its car-carrier trailer, four
// cars and twenty traffic cars, all driving on flat ground (each on a wide
// circle of its own so that the run can go on for as long as it is timed).
// The figure that matters is the counter sim_s_per_wall_s: simulated
// seconds per second of wall time (50 fixed steps make one simulated second).
//   BM_BackendRoad   the Bullet world alone (bodies, wheels, hitch, contacts);
//   BM_EngineRoad    the same traffic from the game's templates, inside the
//                    engine: components, transform sync and hooks included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/bullet/Body.h"
#include "platform/physics/bullet/Collider.h"
#include "platform/physics/bullet/Hitch.h"
#include "platform/physics/bullet/Vehicle.h"
#include "platform/physics/bullet/World.h"
#include "platform/vehicle/VehicleController.h"

namespace {

using namespace at::phys;

constexpr int kCars = 4;
constexpr int kTraffic = 20;

Pose at(glm::vec3 p, float yawDegrees = 0.0f) {
  return {p, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0))};
}

WheelDesc wheel(glm::vec3 mount, float radius, bool front, bool drive) {
  WheelDesc w;
  w.position = mount;
  w.radius = radius;
  w.steer = front;
  w.drive = drive;
  w.handbrake = !front;
  return w;
}

// Owns what one road scene is made of, torn down before its world.
struct Road {
  World world;
  std::vector<std::unique_ptr<Collider>> colliders;
  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<std::unique_ptr<Vehicle>> vehicles;
  std::vector<std::unique_ptr<Hitch>> hitches;
  std::vector<float> cruise;  // km/h per vehicle (trailers: none)
  std::vector<float> steer;

  ~Road() {
    hitches.clear();
    vehicles.clear();
    colliders.clear();
    bodies.clear();
  }

  Body& body(const Pose& p, float mass) {
    BodyDesc d;
    d.pose = p;
    d.mass = mass;
    bodies.push_back(std::make_unique<Body>(world, d));
    return *bodies.back();
  }
  void box(Body* b, glm::vec3 size, glm::vec3 offset, Pose worldPose = {}) {
    ColliderDesc d;
    d.shape = Shape::box(size);
    d.pose = worldPose;
    colliders.push_back(std::make_unique<Collider>(world, d));
    if (b) colliders.back()->attach(*b, Pose{offset, glm::quat(1, 0, 0, 0)});
  }
  Vehicle& vehicle(Body& b, VehicleDesc d, float kmh, float steering) {
    vehicles.push_back(std::make_unique<Vehicle>(world, b, d));
    cruise.push_back(kmh);
    steer.push_back(steering);
    return *vehicles.back();
  }

  void car(glm::vec3 p, float yaw, float kmh, float steering) {
    Body& b = body(at(p, yaw), 1200.0f);
    box(&b, {1.8f, 0.7f, 4.2f}, {0, 0.8f, 0});
    box(&b, {1.6f, 0.55f, 2.0f}, {0, 1.42f, -0.25f});
    b.setCenterOfMass({0, 0.45f, 0});
    VehicleDesc d;
    d.wheels = {
        wheel({-0.8f, 0.55f, 1.35f}, 0.35f, true, false), wheel({0.8f, 0.55f, 1.35f}, 0.35f, true, false),
        wheel({-0.8f, 0.55f, -1.35f}, 0.35f, false, true), wheel({0.8f, 0.55f, -1.35f}, 0.35f, false, true)};
    d.topSpeed = 100;
    vehicle(b, d, kmh, steering);
  }

  void truckAndTrailer(glm::vec3 p, float kmh, float steering) {
    Body& t = body(at(p), 8000.0f);
    box(&t, {2.4f, 0.5f, 7.0f}, {0, 1.05f, 0});
    box(&t, {2.4f, 1.8f, 2.0f}, {0, 2.2f, 2.3f});
    t.setCenterOfMass({0, 1.0f, 0.3f});
    VehicleDesc d;
    for (float z : {2.4f, -1.2f, -2.5f}) {
      for (float x : {-1.05f, 1.05f}) d.wheels.push_back(wheel({x, 0.75f, z}, 0.5f, z > 0, z < 0));
    }
    d.engineTorque = 3500;
    d.topSpeed = 80;
    vehicle(t, d, kmh, steering);

    const glm::vec3 kingpin{0, 1.45f, -1.85f};
    Body& r = body(at(p + kingpin), 5000.0f);
    box(&r, {2.5f, 0.4f, 12.5f}, {0, 0.05f, -6.0f});
    box(&r, {2.5f, 0.2f, 11.0f}, {0, 2.2f, -6.5f});
    r.setCenterOfMass({0, 0.4f, -6.0f});
    VehicleDesc w;
    for (float z : {-8.6f, -9.9f}) {
      for (float x : {-1.05f, 1.05f}) w.wheels.push_back(wheel({x, -0.7f, z}, 0.5f, false, false));
    }
    w.holdAtStandstill = false;
    vehicles.push_back(std::make_unique<Vehicle>(world, r, w));
    cruise.push_back(-1.0f);
    steer.push_back(0.0f);
    HitchDesc h;
    h.anchorOnTractor = kingpin;
    hitches.push_back(std::make_unique<Hitch>(world, t, r, h));
  }

  void drive() {
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
      if (cruise[i] < 0) continue;
      float error = cruise[i] - vehicles[i]->speedKmh();
      vehicles[i]->setInputs(std::clamp(error * 0.2f, 0.0f, 1.0f), std::clamp(-error * 0.2f, 0.0f, 1.0f),
                             steer[i], 0.0f);
    }
  }
};

void buildRoad(Road& road) {
  road.box(nullptr, {4000, 1, 4000}, {}, at({0, -0.5f, 0}));
  road.truckAndTrailer({0, 0.05f, 0}, 30.0f, 0.35f);
  for (int i = 0; i < kCars; ++i) {
    road.car({60.0f * static_cast<float>(i + 1), 0.05f, 0}, 0.0f, 45.0f, 0.25f);
  }
  for (int i = 0; i < kTraffic; ++i) {
    float x = -300.0f + 60.0f * static_cast<float>(i % 10);
    float z = i < 10 ? 120.0f : -120.0f;
    road.car({x, 0.05f, z}, static_cast<float>(i) * 37.0f, 35.0f + 2.0f * static_cast<float>(i % 5), 0.3f);
  }
}

void BM_BackendRoad(benchmark::State& state) {
  Road road;
  buildRoad(road);
  for (int i = 0; i < 50; ++i) road.world.step();  // settle on the springs
  double simulated = 0;
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) {
      road.drive();
      road.world.step();
      benchmark::DoNotOptimize(road.world.pendingEvents().size());
      road.world.takeEvents();
    }
    simulated += 1.0;
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["bodies"] = static_cast<double>(road.bodies.size());
}
BENCHMARK(BM_BackendRoad)->Unit(benchmark::kMillisecond);

void BM_EngineRoad(benchmark::State& state) {
  at::log::setEcho(false);
  at::Engine engine;
  at::installPlugins(engine);
  // The source tree's content, next to this file's folder.
  auto library = std::make_shared<at::ContentLibrary>(
      std::filesystem::path(__FILE__).parent_path().parent_path() / "content");
  engine.setLayerNames(library->layers());
  engine.setSceneSource(library);
  auto& ground = engine.createObject("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<at::BoxCollider>().size = {4000, 1, 4000};

  struct Driven {
    at::VehicleController* v;
    float kmh;
    float steer;
  };
  std::vector<Driven> driven;
  auto spawn = [&](const char* name, glm::vec3 p, float yaw, float kmh, float steer) {
    at::GameObject* go =
        engine.instantiate(engine.findTemplate(name), p, at::angleAxis(yaw, at::Vec3(0, 1, 0)));
    if (go) driven.push_back({go->getComponent<at::VehicleController>(), kmh, steer});
  };
  spawn("vehicles/army_truck", {0, 0.1f, 0}, 0, 30, 0.35f);
  for (int i = 0; i < kCars; ++i)
    spawn("vehicles/car", {60.0f * static_cast<float>(i + 1), 0.1f, 0}, 0, 45, 0.25f);
  for (int i = 0; i < kTraffic; ++i) {
    spawn("vehicles/car", {-300.0f + 60.0f * static_cast<float>(i % 10), 0.1f, i < 10 ? 120.0f : -120.0f},
          static_cast<float>(i) * 37.0f, 35.0f + 2.0f * static_cast<float>(i % 5), 0.3f);
  }
  for (int i = 0; i < 60; ++i) engine.frame(1.0 / 60);
  double simulated = 0;
  for (auto _ : state) {
    for (int i = 0; i < 60; ++i) {
      for (auto& d : driven) {
        if (!d.v) continue;
        float error = d.kmh - d.v->speed();
        d.v->throttleInput = std::clamp(error * 0.2f, 0.0f, 1.0f);
        d.v->brakeInput = std::clamp(-error * 0.2f, 0.0f, 1.0f);
        d.v->steerInput = d.steer;
      }
      engine.frame(1.0 / 60);
    }
    simulated += 1.0;
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["vehicles"] = static_cast<double>(driven.size());
}
BENCHMARK(BM_EngineRoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
