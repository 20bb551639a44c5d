#pragma once
// A goal volume of a parking level: when the player's vehicle enters it, its
// OnReached event runs (the level author wires it to the level clear).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class ParkingClear : public Component {
  AT_COMPONENT(ParkingClear, Component)
 public:
  static void describe(Type<ParkingClear>& t);

  SceneEvent OnReached;

  void onTriggerEnter(Collider& other) override;
  void TriggerEvent();
};

}  // namespace at
