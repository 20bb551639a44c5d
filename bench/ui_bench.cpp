// Cost of the interface each frame: laying out a menu-sized interface (40
// panels of 8 buttons, each with an image and a label: 680 graphics) in draw
// order, and one frame of the event system with a tap on a button.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

namespace {

// A panel gives its own image plus 8 images and 8 labels, 17 graphics in all, and 40 × 17 = 680.
// The "graphics" counter of BM_LayoutMenu reports the number found, so a change here shows there.
void buildMenu(at::Engine& engine) {
  auto& root = engine.createObject("Canvas");
  root.addComponent<at::Canvas>();
  for (int p = 0; p < 40; ++p) {
    auto& panel = engine.createObject("Panel" + std::to_string(p), &root);
    auto& prt = panel.addComponent<at::RectTransform>();
    prt.anchorMin = at::Vec2(0.0f);
    prt.anchorMax = at::Vec2(1.0f);
    prt.sizeDelta = at::Vec2(-40.0f);
    panel.addComponent<at::Image>();
    for (int b = 0; b < 8; ++b) {
      auto& btn = engine.createObject("Button" + std::to_string(b), &panel);
      auto& rt = btn.addComponent<at::RectTransform>();
      // Both anchors are the same point, from 0.1 across for b = 0 to 0.8 for b = 7, at half the
      // height.
      rt.anchorMin = rt.anchorMax = at::Vec2(0.1f * static_cast<float>(b + 1), 0.5f);
      rt.sizeDelta = at::Vec2(150, 80);
      btn.addComponent<at::Image>();
      btn.addComponent<at::Button>();
      auto& label = engine.createObject("Text", &btn);
      label.addComponent<at::RectTransform>().stretch();
      label.addComponent<at::Text>().text = "Level";
    }
  }
}

void BM_LayoutMenu(benchmark::State& state) {
  at::Engine engine;
  buildMenu(engine);
  size_t n = 0;
  for (auto _ : state) {
    auto items = at::collectUi(engine, {1920, 1080});
    n = items.size();
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["graphics"] = static_cast<double>(n);
}
BENCHMARK(BM_LayoutMenu)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTap(benchmark::State& state) {
  at::Engine engine;
  auto& input = at::Input::of(engine);
  // The result is dropped; the call is made for its effect on the engine, ahead of the first
  // frame.
  at::EventSystem::of(engine);
  buildMenu(engine);
  // One frame outside the loop keeps first-frame work out of the timing.
  engine.frame(1.0 / 60);
  for (auto _ : state) {
    // In a 1920 by 1080 view this is 0.1 of the width and 0.5 of the height, the anchor fractions
    // of each Button0.
    input.pointerDown({192, 540});
    input.pointerUp({192, 540});
    engine.frame(1.0 / 60);
  }
}
BENCHMARK(BM_FrameWithTap)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
