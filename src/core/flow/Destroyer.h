#pragma once
// Placed on an intro overlay: brings up the gameplay controls 2 s before the
// overlay goes, and destroys the overlay after `destroyTime` seconds.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Destroyer : public Component {
  AT_COMPONENT(Destroyer, Component)
 public:
  static void describe(Type<Destroyer>& t);

  // How long before the overlay's end the controls come up.
  static constexpr double kLead = 2;

  float destroyTime = 8.5f;
  Ref<GameObject> gamePlayCanvas;

  void start() override;
  void DisableInstPanelFunc();
};

}  // namespace at
