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
#include "platform/vehicle/VehicleController.h"
#include "support/PhysicsScene.h"

namespace {

using namespace at::phys;

constexpr int kCars = 4;
constexpr int kTraffic = 20;

// The vehicles of the physics tests (support/PhysicsScene.h), each driven at a
// cruising speed of its own.
struct Road : testsupport::PhysicsScene {
  struct Driven {
    Vehicle* vehicle;
    float kmh;
    float steer;
  };
  std::vector<Driven> driven;

  void car(glm::vec3 p, float yaw, float kmh, float steering) {
    driven.push_back({&PhysicsScene::car(p, yaw), kmh, steering});
  }
  void truckAndTrailer(glm::vec3 p, float kmh, float steering) {
    driven.push_back({PhysicsScene::truckAndTrailer(p).truck, kmh, steering});
  }
  void drive() {
    for (auto& d : driven) cruise(*d.vehicle, d.kmh, d.steer);
  }
};

void buildRoad(Road& road) {
  road.ground();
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
  state.counters["bodies"] = static_cast<double>(road.bodyCount());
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
