#pragma once
// Beside the vehicle switcher of a crashed-cars level: 0.2 s into the level
// the truck's deck shows the crashed models instead of the normal ones.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class crashedCarsPlacementInTruck : public Component {
  AT_COMPONENT(crashedCarsPlacementInTruck, Component)
 public:
  static void describe(Type<crashedCarsPlacementInTruck>& t);

  void start() override;
  void changeCars();

  static constexpr double kDelay = 0.2;
};

}  // namespace at
