// Particle simulation cost: a car-wash water jet (collision against the
// world each step) and plain emitters, per frame of 1/60 s.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/looks/ParticleEffect.h"
#include "platform/looks/ParticleWorld.h"

namespace {

void setUpJet(at::ParticleEffect& jet, int rate, bool collision) {
  jet.stopAndClear();
  jet.kind = at::ParticleKind::WaterJet;
  jet.collision = collision;
  jet.emissionRate = static_cast<float>(rate);
  jet.maxParticles = 100000;
  jet.startLifetime = 2;
  jet.startSpeed = 12;
  jet.coneAngle = 10;
  jet.gravity = 1;
  jet.play();
}

// Rate in particles per second; with 2 s lives about 2 x rate particles fly.
void BM_ParticleStep(benchmark::State& state) {
  at::Engine engine;
  auto& jetObject = engine.createObject("Jet");
  auto& jet = jetObject.addComponent<at::ParticleEffect>();
  bool collision = state.range(1) != 0;
  auto& world = at::ParticleWorld::current();
  // A car and a few bay walls to test against.
  for (int i = 0; i < 8; ++i) {
    auto& wall = engine.createObject("Wall");
    wall.transform().setPosition(at::Vec3(-8 + 2 * i, 0, 6 + (i % 3)));
    world.addBox(wall, at::Vec3(0), at::Vec3(1.5f, 2, 0.5f));
  }
  setUpJet(jet, static_cast<int>(state.range(0)), collision);
  for (int i = 0; i < 180; ++i) jet.simulate(1.0f / 60);  // reach the steady number in flight
  for (auto _ : state) {
    jet.simulate(1.0f / 60);
    benchmark::DoNotOptimize(jet.particleCount());
  }
  state.counters["particles"] = jet.particleCount();
}
BENCHMARK(BM_ParticleStep)
    ->Args({60, 0})
    ->Args({60, 1})
    ->Args({600, 0})
    ->Args({600, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
