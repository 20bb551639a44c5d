#pragma once
// A running engine with one full-screen canvas, and helpers to lay out boxes
// in canvas units and to drive the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace uitest {

// Records the calls that scene events and handlers make on it.
class Probe : public at::Component {
  AT_COMPONENT(Probe, at::Component)
 public:
  static void describe(at::Type<Probe>& t);
  std::vector<std::string> calls;
  std::vector<float> values;
  void hit() { calls.push_back("hit"); }
  void take(float v) { values.push_back(v); }
  void press(int n) { calls.push_back("press " + std::to_string(n)); }
  void release() { calls.push_back("release"); }
};

class UiTest : public ::testing::Test {
 protected:
  at::Engine engine;
  at::Input& input = at::Input::of(engine);
  at::EventSystem& events = at::EventSystem::of(engine);
  at::GameObject& canvasObject = engine.createObject("Canvas");
  at::Canvas& canvas = canvasObject.addComponent<at::Canvas>();

  void frame() { engine.frame(1.0 / 60); }

  // A box from `pos` (lower-left corner) of `size`, in the parent's canvas units.
  at::GameObject& box(const std::string& name, at::Vec2 pos, at::Vec2 size,
                      at::GameObject* parent = nullptr) {
    auto& obj = engine.createObject(name, parent ? parent : &canvasObject);
    auto& rt = obj.addComponent<at::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = at::Vec2(0.0f);
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    obj.addComponent<at::Image>();
    return obj;
  }

  at::Button& button(const std::string& name, at::Vec2 pos, at::Vec2 size, Probe& probe,
                     at::GameObject* parent = nullptr) {
    auto& b = box(name, pos, size, parent).addComponent<at::Button>();
    b.onClick.addListener([&probe, name] { probe.calls.push_back(name + " click"); });
    b.onDown.addListener([&probe, name] { probe.calls.push_back(name + " down"); });
    b.onUp.addListener([&probe, name] { probe.calls.push_back(name + " up"); });
    return b;
  }

  void tap(at::Vec2 p) {
    input.pointerDown(p);
    input.pointerUp(p);
    frame();
  }
};

}  // namespace uitest
