#pragma once
// Gives a gameplay level its time limit: at start, the level controller's
// countdown is set to `timeOfLevel` seconds.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class TimeForThisLevel : public Component {
  AT_COMPONENT(TimeForThisLevel, Component)
 public:
  static void describe(Type<TimeForThisLevel>& t);
  float timeOfLevel = 150;

  void start() override;
};

}  // namespace at
