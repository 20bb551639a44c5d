#pragma once
// On the truck: the deck models of the cars it carries, normal and crashed,
// by slot. At start the normal model of every slot that the vehicle
// switcher's `_ActiveCar` marks is shown (unless the level only unloads).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class carThatwillActiveInTruck : public Component {
  AT_COMPONENT(carThatwillActiveInTruck, Component)
 public:
  static void describe(Type<carThatwillActiveInTruck>& t);

  std::vector<Ref<GameObject>> carsParkedInTrucks;
  std::vector<Ref<GameObject>> CrashedcarsParkedInTrucks;
  int carsindexToBActive = -1;  // running slot index

  void start() override;

  // The crashed models replace the normal ones.
  void showCrashedCarsInTruck();

 private:
  void showBySlot(const std::vector<Ref<GameObject>>& models);
};

}  // namespace at
