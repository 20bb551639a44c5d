#pragma once
// The car wash's read-out on the HUD while a car is sprayed: how much mud is
// left on the player's car, how near its paint is to the picked colour, and
// how polished it is, each as the fill of a bar (any of them may be left
// out). It reads the car the player has (the level controller's playerRef).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Image;

class WashProgress : public Component {
  AT_COMPONENT(WashProgress, Component)
 public:
  static void describe(Type<WashProgress>& t);

  Ref<Image> mudBar;    // full: covered in mud ("_Ratio" 1.5), empty: clean
  Ref<Image> paintBar;  // full: the picked colour
  Ref<Image> shineBar;  // full: polished ("_RimPower" 0.5), empty: dull (8)

  void update() override;
};

}  // namespace at
