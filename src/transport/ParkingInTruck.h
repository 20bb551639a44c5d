#pragma once
// A parking spot on a deck. A car with the wanted tag that stands in it for
// five seconds counts as parked: the spot removes itself and the vehicle
// switcher hands over the next vehicle. A reverse-parking spot starts
// counting only for a car that faces against the spot (within 45 degrees).
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ParkingInTruck : public Component {
  AT_COMPONENT(ParkingInTruck, Component)
 public:
  static void describe(Type<ParkingInTruck>& t);

  Ref<GameObject> parkingSign;
  std::vector<Ref<GameObject>> upDownCubes;  // guide markers, hidden once the car is in place
  std::string desiredTag;
  bool reverseParking = false;
  bool startTimer = false;
  float timer = 0;
  Ref<Component> changeVehicleScript;  // the vehicle switcher, found at start

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  void CheckParking();

  // Degrees between the reverse of the spot's forward axis and the car's.
  float reverseAngleTo(const GameObject& car) const;

  static constexpr float kParkSeconds = 5.0f;
  static constexpr float kMaxReverseAngle = 45.0f;
  static constexpr double kCheckDelay = 5.0;
  static constexpr double kCheckInterval = 1.0;
};

}  // namespace at
