/*
 * Rolls the assigned vehicle when a collider tagged "Player" enters; PerformFlip() can also be
 * called by name.
 */
#include "vehicles/stunts/CarStuntTrigger.h"

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenManager.h"
#include "platform/vehicle/VehicleController.h"

namespace at {

AT_REGISTER(CarStuntTrigger)

void CarStuntTrigger::describe(Type<CarStuntTrigger>& t) {
  using C = CarStuntTrigger;
  t.field("carController", &C::carController)
      .field("flipRotationDuration", &C::flipRotationDuration)
      .range(0, 60)
      .field("targetRotationZ", &C::targetRotationZ)
      .range(-3600, 3600)
      .op("PerformFlip", &C::PerformFlip);
}

// The tag only decides whether to roll: what turns is carController, not the object that entered.
void CarStuntTrigger::onTriggerEnter(Collider& other) {
  if (other.compareTag("Player")) PerformFlip();
}

void CarStuntTrigger::PerformFlip() {
  VehicleController* car = carController.get();
  if (!car) {
    log::error("{}: no carController to roll", describe());
    return;
  }
  // The angle is relative, so at the default 180 a first roll ends upside down and a second one
  // upright again.
  tween::localRotateBy(car->transform(), Vec3(0.0f, 0.0f, targetRotationZ), flipRotationDuration);
}

}  // namespace at
