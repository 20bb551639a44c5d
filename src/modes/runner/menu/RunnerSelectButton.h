#pragma once
// Gives a runner screen's first button the keyboard and pad focus when the
// screen is shown.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RunnerSelectButton : public Component {
  AT_COMPONENT(RunnerSelectButton, Component)
 public:
  static void describe(Type<RunnerSelectButton>& t);

  Ref<GameObject> selectedButton;

  void onEnable() override;
};

}  // namespace at
