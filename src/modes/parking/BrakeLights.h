#pragma once
// Brake lights: the brake pedal's press and release light and darken the
// brake-light material of the vehicle being driven (the vehicle switcher's
// current vehicle). Each vehicle names its material by a 1-based index into
// `_brakeLights`: the transport levels' cars through their parkingCollision
// (BrakeMaterialIndex), the parking levels' cars through BrakeMatIndex.
// The materials are shared, so every renderer using one lights together.
// A scene without a vehicle switcher (the mission-table levels) lights the
// level controller's player vehicle.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/looks/Material.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ChangePlayerVehicle;

namespace parking {
// Index 5 lights entry 4 at 2.5, indices 1 to 4 (and above 5) entry index - 1
// at 4; 0 or below lights nothing. Released, the same entry goes to 0.
void lightBrake(std::vector<MaterialRef>& lights, int index, bool pressed, const char* who);
inline constexpr const char* kIntensity = "_Intensity";
}  // namespace parking

// On each parking-level vehicle: its brake index (meaning as BrakeMaterialIndex).
class BrakeMatIndex : public Component {
  AT_COMPONENT(BrakeMatIndex, Component)
 public:
  static void describe(Type<BrakeMatIndex>& t);
  int BrakeIndex = 0;
};

class BrakeLightsController : public Component {
  AT_COMPONENT(BrakeLightsController, Component)
 public:
  static void describe(Type<BrakeLightsController>& t);

  Ref<ChangePlayerVehicle> changePlayerVehicle;
  std::vector<MaterialRef> _brakeLights;  // entry i - 1 for brake index i

  void start() override;
  void BrakePressed();
  void BrakeReleased();
  // The vehicle being driven: the switcher's, else the level's player.
  GameObject* drivenVehicle() const;

 protected:
  // The brake index of the vehicle being driven, or 0 when it has none.
  virtual int currentIndex() const;
};

class BrakeLightsControllerParkingMode : public BrakeLightsController {
  AT_COMPONENT(BrakeLightsControllerParkingMode, BrakeLightsController)
 public:
  static void describe(Type<BrakeLightsControllerParkingMode>& t);

 protected:
  int currentIndex() const override;
};

// Presses and releases the brake lights from the driven vehicle's own brake
// input, so that braking and reversing on the keyboard or a pad light them
// as the on-screen pedal does.
class BrakePedalRelay : public Component {
  AT_COMPONENT(BrakePedalRelay, Component)
 public:
  static void describe(Type<BrakePedalRelay>& t);

  Ref<BrakeLightsController> lights;
  float threshold = 0.05f;  // brake input that counts as pressed

  void update() override;

 private:
  bool pressed_ = false;
};

}  // namespace at
