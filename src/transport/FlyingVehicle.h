#pragma once
// What the truck's push-back asks of the flying truck that turns the truck
// into an aircraft (vehicles/flyingTruck): stop the forward cruise, and name
// the push-back component it handed the truck to. The two push-back pieces
// hold the flying truck as a plain component reference from the scene and
// read it through this interface, so that this folder does not depend on the
// vehicles folder.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace at {

class truckCollision;

class FlyingVehicle {
 public:
  virtual ~FlyingVehicle() = default;

  // The truck stops flying forward (it hovers until the player steers again).
  virtual void stopCruising() = 0;
  // The push-back component of the flying truck now (nullptr before it has
  // collected its truck's parts).
  virtual truckCollision* collisionManager() const = 0;
};

// The flying truck a push-back piece holds, or nullptr when it is gone or is
// some other component.
inline FlyingVehicle* asFlyingVehicle(const Ref<Component>& held) {
  return dynamic_cast<FlyingVehicle*>(held.get());
}

}  // namespace at
