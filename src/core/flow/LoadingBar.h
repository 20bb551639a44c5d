#pragma once
// The fill of a loading screen's bar: the progress of the scene load under
// way, or full once there is none (the screen then only waits for the scene
// it covers to settle). Put it on the bar's fill image.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class LoadingBar : public Component {
  AT_COMPONENT(LoadingBar, Component)
 public:
  static void describe(Type<LoadingBar>&) {}
  void onEnable() override { update(); }
  void update() override;
};

}  // namespace at
