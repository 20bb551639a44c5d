#pragma once
// Trigger-to-event wiring: when a collider tagged `tagToCheck` enters this
// object's trigger volume `enterTrig` fires (and the shared
// handAnimationCheck flag is set); when it leaves, `exitTrig` fires. A
// vehicle made of several colliders fires each event once per visit.
#include <string>

#include "effects/TriggerEntrants.h"

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class ColliderEvents : public Component {
  AT_COMPONENT(ColliderEvents, Component)
 public:
  static void describe(Type<ColliderEvents>& t);

  SceneEvent enterTrig;
  SceneEvent exitTrig;
  std::string tagToCheck;
  static bool handAnimationCheck;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void onDisable() override;

 private:
  TriggerEntrants inside_;
};

}  // namespace at
