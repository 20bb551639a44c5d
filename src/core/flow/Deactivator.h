#pragma once
// Placed on a loading screen: hides its own object 1.5 s after the scene
// starts, which uncovers the scene.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Deactivator : public Component {
  AT_COMPONENT(Deactivator, Component)
 public:
  static void describe(Type<Deactivator>& t);

  static constexpr double kDelay = 1.5;

  void start() override;
  void deactivateLoadingPanel();
};

}  // namespace at
