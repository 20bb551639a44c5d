// Headless frames of a real career level in play: level 3 (the truck with
// four cars on its trailer in the port town, rain after 15 s) as the game
// runs it for scenario scripts, one frame of exactly 1/60 s per iteration.
// The figure is the counter frames_per_s.
//
//   build/bench/level_bench
#include <benchmark/benchmark.h>

#include <chrono>

#include "LevelSetup.h"
#include "app/App.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace {

void BM_Level(benchmark::State& state) {
  bench::HeadlessLevel level(state, static_cast<int>(state.range(0)));
  if (!level.ok()) return;
  at::Engine& engine = level.engine();
  const unsigned long epoch0 = engine.hierarchyEpoch();
  long frames = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    level.keepInPlay();
    engine.frame(at::App::kFrameStep);
    ++frames;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  state.counters["frames_per_s"] = wall > 0 ? static_cast<double>(frames) / wall : 0;
  state.counters["hierarchy_changes"] = static_cast<double>(engine.hierarchyEpoch() - epoch0);
  state.counters["objects"] = static_cast<double>(engine.allObjects().size());
}
BENCHMARK(BM_Level)->Arg(3)->ArgName("level")->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
