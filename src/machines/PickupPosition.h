#pragma once
// A forklift pick-up spot: the forklift's detector calls PickupObject when
// its forks reach the spot, and the level reacts through onPickup.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class PickupPosition : public Component {
  AT_COMPONENT(PickupPosition, Component)
 public:
  static void describe(Type<PickupPosition>& t);

  SceneEvent onPickup;

  void PickupObject() { onPickup.invoke(); }
};

}  // namespace at
