/*
 * Looks up the player's vehicle once, by a delayed call, and from then on turns the prop toward
 * it; until then update() does nothing.
 */
#include "world/actors/lookTowards.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Provider.h"
#include "platform/log/Log.h"
#include "world/PlayerVehicleSource.h"

namespace at {

AT_REGISTER(lookTowards)

void lookTowards::describe(Type<lookTowards>& t) {
  t.field("selectedPlayerCar", &lookTowards::selectedPlayerCar)
      .field("startCal", &lookTowards::startCal)
      .op("findPlayer", &lookTowards::findPlayer);
}

// Scheduled by name, so the string must match the op in describe().
void lookTowards::start() { invoke("findPlayer", kFindDelay); }

void lookTowards::findPlayer() {
  const PlayerVehicleSource* switcher = provided<PlayerVehicleSource>(engine());
  if (!switcher) {
    log::info("{}: there is no vehicle switcher in this scene", describe());
    return;
  }
  selectedPlayerCar.reset(switcher->currentPlayerVehicle());
  startCal = true;
}

void lookTowards::update() {
  if (!startCal) return;
  GameObject* car = selectedPlayerCar.get();
  if (!car) return;
  Transform& t = transform();
  const Vec3 p = car->transform().position();
  // The prop's own height keeps the turn level; straight above or below the car no direction
  // remains, so it holds still.
  const Vec3 target(p.x, t.position().y, p.z);
  if (glm::length(target - t.position()) > 1e-4f) t.lookAt(target);
}

}  // namespace at
