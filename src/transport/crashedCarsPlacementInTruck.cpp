/*
 * Schedules changeCars by its registered name, then walks from switcher to truck to deck component
 * and swaps the models, stopping with an error at the first missing link.
 */
#include "transport/crashedCarsPlacementInTruck.h"

#include "platform/log/Log.h"
#include "transport/Trailers.h"
#include "transport/VehicleSwitcher.h"
#include "transport/carThatwillActiveInTruck.h"

namespace at {

AT_REGISTER(crashedCarsPlacementInTruck)

void crashedCarsPlacementInTruck::describe(Type<crashedCarsPlacementInTruck>& t) {
  t.op("changeCars", &crashedCarsPlacementInTruck::changeCars);
}

// The deck's own start() shows the normal models, so the swap has to come after it; the delay
// leaves room for that.
void crashedCarsPlacementInTruck::start() { invoke("changeCars", kDelay); }

void crashedCarsPlacementInTruck::changeCars() {
  VehicleSwitcher* switcher = findVehicleSwitcher("crashedCarsPlacementInTruck");
  GameObject* truck = switcher ? switcher->truck() : nullptr;
  if (!truck) {
    log::error("crashedCarsPlacementInTruck: the vehicle switcher has no TransporterTruck");
    return;
  }
  auto* deck = activeTrailerPart<carThatwillActiveInTruck>(*truck);
  if (!deck) {
    log::error("crashedCarsPlacementInTruck: {} has no carThatwillActiveInTruck", truck->name());
    return;
  }
  deck->showCrashedCarsInTruck();
}

}  // namespace at
