/*
 * Counts how long a Player-tagged car stays in the area, then has the switcher deactivate the last
 * car and unload. The trigger callbacks start and stop the count and tell the switcher whether the
 * player is held, while update() advances it. Without a switcher the count and the removal still
 * run.
 */
#include "transport/UnloadingParking.h"

#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "transport/VehicleSwitcher.h"

namespace at {

AT_REGISTER(UnloadingParking)

void UnloadingParking::describe(Type<UnloadingParking>& t) {
  t.field("parkingSign", &UnloadingParking::parkingSign)
      .field("startTimer", &UnloadingParking::startTimer)
      .field("timer", &UnloadingParking::timer)
      .field("changeVehicleScript", &UnloadingParking::changeVehicleScript)
      .field("gameManager", &UnloadingParking::gameManager)
      .op("CheckParking", &UnloadingParking::CheckParking);
}

void UnloadingParking::start() {
  VehicleSwitcher* switcher = findVehicleSwitcher("UnloadingParking");
  changeVehicleScript = switcher ? &switcher->switcherComponent() : nullptr;
  gameManager = GameControllerNEW::instance;
  if (!gameManager) log::error("UnloadingParking: no GameControllerNEW in this scene");
  invokeRepeating("CheckParking", kCheckDelay, kCheckInterval);
}

void UnloadingParking::onTriggerEnter(Collider& other) {
  if (!other.compareTag("Player")) return;
  startTimer = true;
  if (auto* switcher = asVehicleSwitcher(changeVehicleScript)) switcher->setHoldsPlayer(true);
}

void UnloadingParking::onTriggerExit(Collider& other) {
  if (!other.compareTag("Player")) return;
  startTimer = false;
  // Time inside does not add up over visits: a car that leaves after 4 s needs the full 5 s when
  // it returns.
  timer = 0;
  if (auto* switcher = asVehicleSwitcher(changeVehicleScript)) switcher->setHoldsPlayer(false);
}

void UnloadingParking::update() {
  if (!startTimer) return;
  timer += static_cast<float>(Time::deltaTime());
  if (timer < kParkSeconds) return;
  // Cleared before the hand-over, so another update() on this object cannot run it twice.
  startTimer = false;
  if (auto* switcher = asVehicleSwitcher(changeVehicleScript)) {
    switcher->deactivateLastCar();
    switcher->UnloadCars();
  }
  destroy(&gameObject());
}

// Polled once a second, so the sign can lag behind startTimer by up to that long.
void UnloadingParking::CheckParking() {
  if (parkingSign) parkingSign->setActive(startTimer);
}

}  // namespace at
