/*
 * Stops a flying truck's cruise and slides it backwards: pushBackTruck starts a sequence that
 * holds startPushBack up for the set time, and update() moves the truck while it is up.
 */
#include "transport/truckCollision.h"

#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "transport/FlyingVehicle.h"

namespace at {

AT_REGISTER(truckCollision)

void truckCollision::describe(Type<truckCollision>& t) {
  using C = truckCollision;
  t.field("_flyingTruck", &C::_flyingTruck)
      .field("player", &C::player)
      .field("forceValue", &C::forceValue)
      .range(0.0f, 1000.0f)
      .field("pushBackDuration", &C::pushBackDuration)
      .range(0.0f, 60.0f)
      .field("startPushBack", &C::startPushBack)
      .op("pushBackTruck", &C::pushBackTruck);
}

void truckCollision::pushBackTruck() {
  if (FlyingVehicle* flying = asFlyingVehicle(_flyingTruck))
    flying->stopCruising();
  else
    log::info("{}: no flying truck to stop; pushing back only", describe());
  startSequence(pushBackEffect(), "pushBackEffect");
}

Task truckCollision::pushBackEffect() {
  startPushBack = true;
  co_await WaitSeconds(pushBackDuration);
  startPushBack = false;
}

void truckCollision::update() {
  if (!startPushBack) return;
  GameObject* truck = player.get();
  if (!truck) return;
  // Scaling by frame time keeps the speed independent of frame rate: at forceValue 20, a 0.02 s
  // frame moves the truck 0.4 units along its own negative Z.
  truck->transform().translate(Vec3(0.0f, 0.0f, -1.0f) * (Time::deltaTime() * forceValue), Space::Self);
}

}  // namespace at
