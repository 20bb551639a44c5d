/*
 * Switches the glow of a shared brake-light material for the vehicle being driven. BrakePedalRelay
 * watches that vehicle's brake input and calls BrakePressed or BrakeReleased when it crosses the
 * threshold; these ask currentIndex for the vehicle's material and pass it to lightBrake. The
 * parking-mode class replaces only currentIndex, so finding the vehicle and setting the material
 * stay common to both.
 */
#include "modes/parking/BrakeLights.h"

#include "core/GameControllerNEW.h"
#include "modes/parking/parkingCollision.h"
#include "platform/log/Log.h"
#include "platform/vehicle/VehicleController.h"
#include "transport/ChangePlayerVehicle.h"

namespace at {

AT_REGISTER(BrakeMatIndex)
AT_REGISTER(BrakeLightsController)
AT_REGISTER(BrakeLightsControllerParkingMode)
AT_REGISTER(BrakePedalRelay)

void BrakeMatIndex::describe(Type<BrakeMatIndex>& t) { t.field("BrakeIndex", &BrakeMatIndex::BrakeIndex); }

void BrakeLightsController::describe(Type<BrakeLightsController>& t) {
  using C = BrakeLightsController;
  t.field("changePlayerVehicle", &C::changePlayerVehicle)
      .field("_brakeLights", &C::_brakeLights)
      .op("BrakePressed", &C::BrakePressed)
      .op("BrakeReleased", &C::BrakeReleased);
}

void BrakeLightsControllerParkingMode::describe(Type<BrakeLightsControllerParkingMode>&) {}

namespace parking {

void lightBrake(std::vector<MaterialRef>& lights, int index, bool pressed, const char* who) {
  // currentIndex gives 0 when there is no vehicle or no index component, so that case passes
  // without an error.
  if (index <= 0) return;
  const size_t entry = static_cast<size_t>(index - 1);
  // With four materials, index 5 means entry 4, which is past the end and is logged; an empty
  // entry is treated the same way.
  if (entry >= lights.size() || !lights[entry]) {
    log::error("{}: there is no brake-light material {}", who, index);
    return;
  }
  // The fifth car's lamps are brighter on their own: they glow at 2.5.
  const float on = index == 5 ? 2.5f : 4.0f;
  lights[entry]->setFloat(kIntensity, pressed ? on : 0.0f);
}

}  // namespace parking

void BrakeLightsController::start() {
  // The materials outlive the level: a level left while braking would keep
  // them lit in the next one.
  for (auto& m : _brakeLights)
    if (m) m->setFloat(parking::kIntensity, 0.0f);
}

GameObject* BrakeLightsController::drivenVehicle() const {
  // A switcher that is set decides alone: if it has no current vehicle the result is null, not the
  // level's player.
  if (changePlayerVehicle) return changePlayerVehicle->currentVehicle.get();
  return GameControllerNEW::playerRef.get();
}

int BrakeLightsController::currentIndex() const {
  GameObject* vehicle = drivenVehicle();
  auto* c = vehicle ? vehicle->getComponent<parkingCollision>() : nullptr;
  return c ? c->BrakeMaterialIndex : 0;
}

int BrakeLightsControllerParkingMode::currentIndex() const {
  GameObject* vehicle = drivenVehicle();
  auto* c = vehicle ? vehicle->getComponent<BrakeMatIndex>() : nullptr;
  return c ? c->BrakeIndex : 0;
}

void BrakeLightsController::BrakePressed() {
  parking::lightBrake(_brakeLights, currentIndex(), true, typeInfo()->name.c_str());
}

void BrakeLightsController::BrakeReleased() {
  parking::lightBrake(_brakeLights, currentIndex(), false, typeInfo()->name.c_str());
}

void BrakePedalRelay::describe(Type<BrakePedalRelay>& t) {
  t.field("lights", &BrakePedalRelay::lights).field("threshold", &BrakePedalRelay::threshold).range(0, 1);
}

void BrakePedalRelay::update() {
  if (!lights) return;
  GameObject* vehicle = lights->drivenVehicle();
  auto* vc = vehicle ? vehicle->getComponent<VehicleController>() : nullptr;
  // The comparison is strict: at the default threshold an input of 0.05 is still released and 0.06
  // is pressed. Without a vehicle or its controller the pedal counts as released.
  const bool held = vc && vc->brakeInput > threshold;
  // Only a change goes on to the lights, so a pedal held for many frames sets the material once.
  if (held == pressed_) return;
  pressed_ = held;
  if (held)
    lights->BrakePressed();
  else
    lights->BrakeReleased();
}

}  // namespace at
