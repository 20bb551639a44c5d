#pragma once
// The level controller's view of the level's mission: which kind of mission
// is being played decides which crane panel it hides on pause and game over
// and how the opening ends. The transport missions' CarTransportController
// serves it (registered with the engine when it is created); the mission
// type is declared here, below both.
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(MissionType, EmptyTruck = 0, LoadCarsInTruck = 1, TransportLoadedCars = 2,
              UnloadCarsFromTruck = 3, Craneloading = 4, shipcarry = 5, MobileCrane = 6)

class MissionSource {
 public:
  virtual ~MissionSource() = default;
  virtual MissionType currentMissionType() const = 0;
};

}  // namespace at
