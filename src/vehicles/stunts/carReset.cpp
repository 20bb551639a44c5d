/*
 * Links a trigger zone to an on-screen button through currentVehicle: entry stores the vehicle and
 * shows the button, and ResetFunction later moves the stored vehicle. Exit hides the button but
 * leaves currentVehicle as it was, so ResetFunction acts on the last driven vehicle that entered.
 */
#include "vehicles/stunts/carReset.h"

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "transport/TriggerOwner.h"
#include "transport/VehicleSwitcher.h"

namespace at {

AT_REGISTER(carReset)

void carReset::describe(Type<carReset>& t) {
  t.field("currentVehicle", &carReset::currentVehicle)
      .field("resetButton", &carReset::resetButton)
      .field("resetPoint", &carReset::resetPoint)
      .op("ResetFunction", &carReset::ResetFunction);
}

void carReset::onTriggerEnter(Collider& other) {
  VehicleSwitcher* switcher = findVehicleSwitcher(describe());
  GameObject* driven = switcher ? switcher->drivenVehicle() : nullptr;
  GameObject& vehicle = triggerOwner(other);
  // Compared by object identity, not by tag, so a vehicle the player is not driving neither shows
  // the button nor replaces the stored one.
  if (!driven || &vehicle != driven) return;
  currentVehicle = &vehicle;
  log::info("{}", vehicle.name());
  if (auto* button = resetButton.get()) button->setActive(true);
}

void carReset::onTriggerExit(Collider&) {
  if (auto* button = resetButton.get()) button->setActive(false);
}

void carReset::ResetFunction() {
  GameObject* vehicle = currentVehicle.get();
  if (!vehicle) {
    log::info("{}: no vehicle in the zone to reset", describe());
    return;
  }
  // Tested before anything is changed, so without a reset point the vehicle keeps its place and
  // its speed.
  if (!resetPoint) {
    log::error("{}: no resetPoint to put {} back on", describe(), vehicle->name());
    return;
  }
  const Transform& point = resetPoint->transform();
  vehicle->transform().setPositionAndRotation(point.position(), point.rotation());
  // Put back standing: the fall into the gap does not carry on from the
  // reset point.
  if (auto* rb = vehicle->getComponent<Rigidbody>()) {
    rb->setVelocity(Vec3(0.0f));
    rb->setAngularVelocity(Vec3(0.0f));
  }
}

}  // namespace at
