/*
 * Times a car standing in a deck spot and then asks the vehicle switcher to move the player on.
 * Entry marks the player as held and may start the timer, exit undoes both, and update() acts once
 * the time is up. The held flag lives in the switcher, so it is shared with whatever else reads or
 * sets it there.
 */
#include "transport/ParkingInTruck.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "transport/TriggerOwner.h"
#include "transport/VehicleSwitcher.h"

namespace at {

AT_REGISTER(ParkingInTruck)

void ParkingInTruck::describe(Type<ParkingInTruck>& t) {
  t.field("parkingSign", &ParkingInTruck::parkingSign)
      .field("upDownCubes", &ParkingInTruck::upDownCubes)
      .field("desiredTag", &ParkingInTruck::desiredTag)
      .field("reverseParking", &ParkingInTruck::reverseParking)
      .field("startTimer", &ParkingInTruck::startTimer)
      .field("timer", &ParkingInTruck::timer)
      .field("changeVehicleScript", &ParkingInTruck::changeVehicleScript)
      .op("CheckParking", &ParkingInTruck::CheckParking);
}

void ParkingInTruck::start() {
  timer = 0;
  startTimer = false;
  invokeRepeating("CheckParking", kCheckDelay, kCheckInterval);
  VehicleSwitcher* switcher = findVehicleSwitcher("ParkingInTruck");
  // Kept as a component reference and cast back at each use; if it is empty, the spot still times
  // and removes itself.
  changeVehicleScript = switcher ? &switcher->switcherComponent() : nullptr;
}

float ParkingInTruck::reverseAngleTo(const GameObject& car) const {
  // Measured against the spot's backward direction: a car facing opposite to the spot gives 0, one
  // facing the same way gives 180.
  return angleBetween(-transform().forward(), car.transform().forward());
}

void ParkingInTruck::onTriggerEnter(Collider& other) {
  if (!other.compareTag(desiredTag)) return;
  GameObject& car = triggerOwner(other);
  // Set before the angle test, so a car that is turned the wrong way is held too, without a
  // running timer.
  if (auto* switcher = asVehicleSwitcher(changeVehicleScript)) switcher->setHoldsPlayer(true);
  const float angle = reverseAngleTo(car);
  log::info("{}", angle);
  if (!reverseParking || angle < kMaxReverseAngle) startTimer = true;
}

void ParkingInTruck::onTriggerExit(Collider& other) {
  if (!other.compareTag(desiredTag)) return;
  if (auto* switcher = asVehicleSwitcher(changeVehicleScript)) switcher->setHoldsPlayer(false);
  startTimer = false;
  // Leaving early discards the time gathered, so the next entry counts from zero.
  timer = 0;
}

// Each spot counts one car once: after five seconds it removes itself, and
// the switcher moves on only while a spot still holds the player.
void ParkingInTruck::update() {
  if (!startTimer) return;
  timer += static_cast<float>(Time::deltaTime());
  if (timer < kParkSeconds) return;
  startTimer = false;
  // Members are still read below, so this relies on destroy() not freeing the component at once.
  destroy(&gameObject());
  if (auto* switcher = asVehicleSwitcher(changeVehicleScript); switcher && switcher->holdsPlayer())
    switcher->changeTargrtVehicle();
  log::info("Next Objective");
}

void ParkingInTruck::CheckParking() {
  if (startTimer) {
    if (parkingSign) parkingSign->setActive(true);
    // The cubes are hidden here and not shown again when the timer stops; only the sign follows it
    // both ways.
    for (auto& cube : upDownCubes)
      if (cube) cube->setActive(false);
  } else if (parkingSign) {
    parkingSign->setActive(false);
  }
}

}  // namespace at
