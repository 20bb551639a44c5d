// Headless frames of a real career level in play: level 3 (the truck with
// four cars on its trailer in the port town, rain after 15 s) as the game
// runs it for scenario scripts, one frame of exactly 1/60 s per iteration.
// The level opens, its opening is skipped, and the countdown is kept far
// from zero so that the level stays in play however long the run is timed.
// The figure is the counter frames_per_s.
//
//   build/bench/level_bench                       # level 3
//   build/bench/level_bench --benchmark_filter=Level/9
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/App.h"
#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/SettingsStore.h"

namespace {

// The saved settings of a player who has reached `level` through the menu.
void reachLevel(at::SettingsStore& prefs, int level) {
  prefs.setInt("firstTime", 1);
  prefs.setInt("secondTime", 1);
  prefs.setInt("levelsCleared", level);
  prefs.setInt("CurrentLevel", level);
  prefs.setInt("Controls", 2);
  prefs.setInt("truk0", 1);
  prefs.setInt("trailer0", 1);
}

void BM_Level(benchmark::State& state) {
  at::log::setEcho(false);
  at::AppOptions o;
  o.headless = true;
  at::App app(o, "/proc/self/exe");
  at::Engine& engine = app.engine();
  reachLevel(engine.prefs(), static_cast<int>(state.range(0)));
  if (!engine.loadSceneNow(1)) {
    state.SkipWithError("the transport scene does not load");
    return;
  }
  // Into play: the opening types its mission and is skipped after a few
  // seconds; 20 s in, the rain has started too.
  at::GameControllerNEW* gc = nullptr;
  for (int i = 0; i < 20 * 60; ++i) {
    engine.frame(at::App::kFrameStep);
    if (!gc) gc = engine.findObjectOfType<at::GameControllerNEW>();
  }
  if (!gc || gc->currentState != at::GameControllerNEW::GameState::isGamePlay) {
    state.SkipWithError("the level is not in play after 20 s");
    return;
  }
  long frames = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (frames % 600 == 0) gc->presentLevelTimer = 1e6f;  // the countdown never ends the level
    engine.frame(at::App::kFrameStep);
    ++frames;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  state.counters["frames_per_s"] = wall > 0 ? static_cast<double>(frames) / wall : 0;
  state.counters["objects"] = static_cast<double>(engine.allObjects().size());
  at::log::setEcho(true);
}
BENCHMARK(BM_Level)->Arg(3)->ArgName("level")->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
