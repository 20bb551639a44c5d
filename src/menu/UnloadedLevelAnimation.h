#pragma once
// On the level screen: animates, once at start, the button of the level that
// was unlocked last in each mode.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class UnloadedLevelAnimation : public Component {
  AT_COMPONENT(UnloadedLevelAnimation, Component)
 public:
  static void describe(Type<UnloadedLevelAnimation>& t);

  std::vector<Ref<GameObject>> CarrierLevelButtons;
  std::vector<Ref<GameObject>> ParkingLevelButtons;
  std::vector<Ref<GameObject>> DogModeLevelButtons;
  std::vector<Ref<GameObject>> StuntLevelButtons;
  std::vector<Ref<GameObject>> CarWashLevelButtons;

  void start() override;

 private:
  // Switches on the tween animation manager of entry `counter` of `buttons`.
  // Returns false when the counter lies beyond the array, which ends the
  // animations of the later modes as well.
  bool animateNext(std::vector<Ref<GameObject>>& buttons, int counter, const char* field);
};

}  // namespace at
