// What the level controller and the advert provider cost a frame: an empty
// engine, the provider waiting on its worker each frame (idle, and with a
// banner on screen and refreshing), the worker's hand-over round trip alone,
// and a level in play with its heads-up display.
#include <benchmark/benchmark.h>

#include "ads/AdsCallerManager.h"
#include "core/GameControllerNEW.h"
#include "platform/ads/AdWorker.h"
#include "platform/ads/LocalAds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/ui/Graphic.h"

namespace {

constexpr double kFrame = 1.0 / 60;

void BM_EmptyFrame(benchmark::State& state) {
  at::Engine engine;
  at::installPlugin(engine, "misc");
  for (auto _ : state) engine.frame(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameWithIdleAdvertProvider(benchmark::State& state) {
  at::Engine engine;
  at::installPlugin(engine, "misc");
  at::installPlugin(engine, "ads");
  for (int i = 0; i < 10; ++i) engine.frame(kFrame);
  for (auto _ : state) engine.frame(kFrame);
}
BENCHMARK(BM_FrameWithIdleAdvertProvider)->Unit(benchmark::kMicrosecond);

void BM_FrameWithBannerOnScreen(benchmark::State& state) {
  at::log::setEcho(false);
  at::Engine engine;
  at::installPlugin(engine, "misc");
  at::installPlugin(engine, "ads");
  auto& local = at::ads::LocalAds::of(engine);
  local.provider().bannerRefresh = 1;  // a refresh (and an impression) every second
  auto& m = engine.createObject("Ads").addComponent<at::AdsCallerManager>();
  for (int i = 0; i < 180; ++i) engine.frame(kFrame);
  m.ShowBanner();
  for (auto _ : state) engine.frame(kFrame);
  state.counters["banners"] = static_cast<double>(local.visibleBanners().size());
  at::log::setEcho(true);
}
BENCHMARK(BM_FrameWithBannerOnScreen)->Unit(benchmark::kMicrosecond);

void BM_WorkerHandOverRoundTrip(benchmark::State& state) {
  at::ads::MainThreadQueue queue;
  at::ads::AdWorker worker;
  double clock = 0;
  int arrived = 0;
  for (auto _ : state) {
    worker.post(0, [&queue, &arrived] { queue.post([&arrived] { ++arrived; }); });
    clock += kFrame;
    worker.advanceTo(clock);
    queue.drain();
  }
  state.counters["arrived"] = arrived;
}
BENCHMARK(BM_WorkerHandOverRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_LevelInPlay(benchmark::State& state) {
  at::log::setEcho(false);
  at::Engine engine;
  at::installPlugin(engine, "misc");
  at::installPlugin(engine, "audio");
  auto& obj = engine.createObject("GameController");
  auto& gc = obj.addComponent<at::GameControllerNEW>();
  gc.gameTime.reset(&engine.createObject("Time").addComponent<at::Text>());
  gc.presentLevelTimer = 1e9f;
  engine.frame(kFrame);
  gc.SkipPressed();
  for (auto _ : state) engine.frame(kFrame);
  at::log::setEcho(true);
}
BENCHMARK(BM_LevelInPlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
