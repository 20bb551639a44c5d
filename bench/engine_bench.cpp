// Frame cost of the engine loop: 1,000 objects with 3 components each, every
// component doing a little work in update and fixed update, and each object
// keeping a repeating named call.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/reflect/Reflect.h"

namespace {

class Spinner : public at::Component {
  AT_COMPONENT(Spinner, at::Component)
 public:
  static void describe(at::Type<Spinner>& t) { t.field("calls", &Spinner::calls).op("Tick", &Spinner::Tick); }
  int calls = 0;
  float angle = 0;
  void update() override {
    angle += 90.0f * at::Time::deltaTime();
    transform().setLocalEulerAngles({0, angle, 0});
  }
  void fixedUpdate() override { angle *= 0.9999f; }
  void Tick() { ++calls; }
};
AT_REGISTER(Spinner)

void BM_FrameWith1000Objects(benchmark::State& state) {
  at::Engine engine;
  for (int i = 0; i < 1000; ++i) {
    auto& go = engine.createObject("Object" + std::to_string(i));
    for (int k = 0; k < 3; ++k) go.addComponent<Spinner>();
    go.getComponent<Spinner>()->invokeRepeating("Tick", 0, 0.1);
  }
  engine.frame(1.0 / 60);
  for (auto _ : state) engine.frame(1.0 / 60);
  state.counters["objects"] = 1000;
  state.counters["components"] = 3000;
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

void BM_SpawnAndDestroy(benchmark::State& state) {
  at::Engine engine;
  for (auto _ : state) {
    auto& go = engine.createObject("Temp");
    go.addComponent<Spinner>();
    engine.destroy(&go);
    engine.frame(1.0 / 60);
  }
}
BENCHMARK(BM_SpawnAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
