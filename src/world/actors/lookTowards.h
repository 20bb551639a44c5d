#pragma once
// A prop that turns about the vertical to face the vehicle the player drives.
// It starts 3 s into the scene with the vehicle driven then; a later switch to
// another vehicle is not followed.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class lookTowards : public Component {
  AT_COMPONENT(lookTowards, Component)
 public:
  static void describe(Type<lookTowards>& t);

  Ref<GameObject> selectedPlayerCar;
  bool startCal = false;

  static constexpr double kFindDelay = 3.0;

  void start() override;
  void update() override;
  void findPlayer();
};

}  // namespace at
