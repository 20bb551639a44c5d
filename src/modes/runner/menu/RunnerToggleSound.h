#pragma once
// The runner's sound button: sound on (1) or off (0), stored, shown by the
// button's own picture (dimmed when off) and applied as the volume of the
// tagged sound object.
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RunnerToggleSound : public Component {
  AT_COMPONENT(RunnerToggleSound, Component)
 public:
  static void describe(Type<RunnerToggleSound>& t);

  std::string soundObjectTag = "Sound";
  Ref<GameObject> soundObject;
  std::string savedKey = "SoundVolume";
  float currentState = 1;  // 1 on, 0 off

  void awake() override;

  void ToggleSound();
  void StartSound();

 private:
  GameObject* sound();
  void apply();
};

}  // namespace at
