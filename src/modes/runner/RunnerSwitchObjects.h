#pragma once
// Shows one of several scenery sets (a time of day) and stores which one the
// next run shows, so that runs take turns through them.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RunnerSwitchObjects : public Component {
  AT_COMPONENT(RunnerSwitchObjects, Component)
 public:
  static void describe(Type<RunnerSwitchObjects>& t);

  std::vector<Ref<GameObject>> switchObjects;
  int switchIndex = 0;
  std::string savedKey = "TimesOfDay";

  void start() override;
};

}  // namespace at
