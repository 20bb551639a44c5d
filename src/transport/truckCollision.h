#pragma once
// The push-back of a flying truck, on the truck itself. When the truck is
// about to hit an obstacle (its nose ray, truckRayCast, or the flying truck's
// collisionDetected) the truck stops cruising and is pushed straight back
// along its own axis for a fixed time, so that it bounces off the obstacle
// instead of passing through it. It counts nothing and ends no level.
//
// Every push-back runs its own timed sequence; the first one to end stops
// the movement, so a sensor that keeps seeing the obstacle pushes the truck
// back until `pushBackDuration` after its first push.
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "platform/reflect/Reflect.h"

namespace at {

class truckCollision : public Component {
  AT_COMPONENT(truckCollision, Component)
 public:
  static void describe(Type<truckCollision>& t);

  // Set by the flying truck when it collects the truck's parts.
  Ref<Component> _flyingTruck;
  Ref<GameObject> player;         // the truck that is moved back
  float forceValue = 20.0f;       // push-back speed, units per second
  float pushBackDuration = 2.0f;  // seconds
  bool startPushBack = false;     // a push-back is moving the truck

  void pushBackTruck();
  Task pushBackEffect();
  void update() override;
};

}  // namespace at
