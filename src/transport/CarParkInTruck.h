#pragma once
// On each trailer, beside its deck controller: the parking spots on the decks
// (0 upper, 1 lower; hidden at start) and the car models on the deck slots
// (0 upper, 1 lower, 2 and 3 further slots).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class CarParkInTruck : public Component {
  AT_COMPONENT(CarParkInTruck, Component)
 public:
  static void describe(Type<CarParkInTruck>& t);

  std::vector<Ref<GameObject>> parkingStops;
  std::vector<Ref<GameObject>> CarsToCarry;

  void start() override;

  GameObject* parkingStop(size_t index) const;
  GameObject* deckCar(size_t index) const;
};

}  // namespace at
