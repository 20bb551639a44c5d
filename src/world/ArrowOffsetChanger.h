#pragma once
// A route arrow whose texture scrolls so that its stripes seem to run along
// the road. The offset follows game time (all arrows scroll in step, and
// stand still while the game is paused); it is set every 0.01 s rather than
// every frame, on the renderer's own material copy.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Renderer;

class ArrowOffsetChanger : public Component {
  AT_COMPONENT(ArrowOffsetChanger, Component)
 public:
  static void describe(Type<ArrowOffsetChanger>& t);

  Ref<Renderer> rend;  // the renderer of this object, taken at start

  void start() override;
  void onEnable() override;

  // Texture widths per second of game time, along the texture's first axis.
  static constexpr float kScrollSpeed = -0.3f;
  static constexpr double kStep = 0.01;

 private:
  Task scroll();
};

}  // namespace at
