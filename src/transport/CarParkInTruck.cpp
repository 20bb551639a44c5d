/*
 * Hides the trailer's parking spots at start and looks up spots and deck cars by index. An index
 * past the end or an empty entry gives null, which callers must expect.
 */
#include "transport/CarParkInTruck.h"

namespace at {

AT_REGISTER(CarParkInTruck)

void CarParkInTruck::describe(Type<CarParkInTruck>& t) {
  t.field("parkingStops", &CarParkInTruck::parkingStops).field("CarsToCarry", &CarParkInTruck::CarsToCarry);
}

void CarParkInTruck::start() {
  for (auto& stop : parkingStops)
    if (stop) stop->setActive(false);
}

GameObject* CarParkInTruck::parkingStop(size_t index) const {
  return index < parkingStops.size() ? parkingStops[index].get() : nullptr;
}

GameObject* CarParkInTruck::deckCar(size_t index) const {
  return index < CarsToCarry.size() ? CarsToCarry[index].get() : nullptr;
}

}  // namespace at
