#include "transport/carThatwillActiveInTruck.h"

#include "transport/VehicleSwitcher.h"

namespace at {

AT_REGISTER(carThatwillActiveInTruck)

void carThatwillActiveInTruck::describe(Type<carThatwillActiveInTruck>& t) {
  t.field("carsParkedInTrucks", &carThatwillActiveInTruck::carsParkedInTrucks)
      .field("CrashedcarsParkedInTrucks", &carThatwillActiveInTruck::CrashedcarsParkedInTrucks)
      .field("carsindexToBActive", &carThatwillActiveInTruck::carsindexToBActive)
      .op("showCrashedCarsInTruck", &carThatwillActiveInTruck::showCrashedCarsInTruck);
}

void carThatwillActiveInTruck::start() {
  carsindexToBActive = -1;
  showBySlot(carsParkedInTrucks);
}

void carThatwillActiveInTruck::showCrashedCarsInTruck() {
  carsindexToBActive = -1;
  for (auto& model : carsParkedInTrucks)
    if (model) model->setActive(false);
  showBySlot(CrashedcarsParkedInTrucks);
}

// Each model is shown exactly when the switcher's slot flag is set; slots the
// switcher does not list are left as they are. An unloading level spawns its
// own cars, so its deck models stay as authored.
void carThatwillActiveInTruck::showBySlot(const std::vector<Ref<GameObject>>& models) {
  VehicleSwitcher* switcher = findVehicleSwitcher("carThatwillActiveInTruck");
  if (!switcher || switcher->unloadsOnly()) return;
  const std::vector<bool> active = switcher->deckSlots();
  for (const auto& model : models) {
    ++carsindexToBActive;
    const auto slot = static_cast<size_t>(carsindexToBActive);
    if (slot >= active.size()) continue;
    if (model) model->setActive(active[slot]);
  }
}

}  // namespace at
