#include "transport/ParkingInTruck.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "transport/TriggerOwner.h"
#include "transport/VehicleSwitcherLink.h"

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
  changeVehicleScript = VehicleSwitcherLink::find("ParkingInTruck").get();
}

float ParkingInTruck::reverseAngleTo(const GameObject& car) const {
  return angleBetween(-transform().forward(), car.transform().forward());
}

void ParkingInTruck::onTriggerEnter(Collider& other) {
  GameObject& car = triggerOwner(other);
  if (car.tag() != desiredTag) return;
  VehicleSwitcherLink(changeVehicleScript.get()).setBool("singleCall", true);
  const float angle = reverseAngleTo(car);
  log::info("{}", angle);
  if (!reverseParking || angle < kMaxReverseAngle) startTimer = true;
}

void ParkingInTruck::onTriggerExit(Collider& other) {
  if (triggerOwner(other).tag() != desiredTag) return;
  VehicleSwitcherLink(changeVehicleScript.get()).setBool("singleCall", false);
  startTimer = false;
  timer = 0;
}

// Each spot counts one car once: after five seconds it removes itself, and
// the switcher moves on only while a spot still holds the player.
void ParkingInTruck::update() {
  if (!startTimer) return;
  timer += static_cast<float>(Time::deltaTime());
  if (timer < kParkSeconds) return;
  startTimer = false;
  destroy(&gameObject());
  VehicleSwitcherLink switcher(changeVehicleScript.get());
  if (switcher && switcher.getBool("singleCall")) switcher.call("changeTargrtVehicle");
  log::info("Next Objective");
}

void ParkingInTruck::CheckParking() {
  if (startTimer) {
    if (parkingSign) parkingSign->setActive(true);
    for (auto& cube : upDownCubes)
      if (cube) cube->setActive(false);
  } else if (parkingSign) {
    parkingSign->setActive(false);
  }
}

}  // namespace at
