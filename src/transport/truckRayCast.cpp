#include "transport/truckRayCast.h"

#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "transport/FlyingVehicle.h"
#include "transport/truckCollision.h"

namespace at {

AT_REGISTER(truckRayCast)

void truckRayCast::describe(Type<truckRayCast>& t) {
  t.field("flyingTruckManger", &truckRayCast::flyingTruckManger);
}

void truckRayCast::update() {
  RaycastHit hit;
  // Trigger volumes (the rings to fly through, the landing pad) are not
  // obstacles: only solid colliders stop the truck.
  if (!Physics::raycast(transform().position(), transform().forward(), hit, kRange, kDefaultRaycastLayers,
                        QueryTriggerInteraction::Ignore))
    return;
  GameObject* obstacle = hit.gameObject();
  if (!obstacle || !obstacle->compareTag(kObstacleTag)) return;
  FlyingVehicle* flying = asFlyingVehicle(flyingTruckManger);
  truckCollision* pushBack = flying ? flying->collisionManager() : nullptr;
  if (!pushBack) {
    // Said once: the sensor keeps seeing the obstacle every frame.
    if (!reported_)
      log::error("{}: an obstacle ahead, but no flying truck with a push-back to move the truck", describe());
    reported_ = true;
    return;
  }
  pushBack->pushBackTruck();
}

}  // namespace at
