#pragma once
// What the deck, unloading and deck-model triggers ask of the scene's vehicle
// switcher. ChangePlayerVehicle registers itself with the engine as the
// provider when it is created (tests put a stand-in there); levels of the
// mission table have none, and a trigger then logs once and does nothing.
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace at {

class VehicleSwitcher {
 public:
  virtual ~VehicleSwitcher() = default;

  // A parking trigger holds the player (its `singleCall`).
  virtual bool holdsPlayer() const = 0;
  virtual void setHoldsPlayer(bool held) = 0;
  // The level only unloads (its `unloadOnly`).
  virtual bool unloadsOnly() const = 0;
  // Which deck slots carry a car (its `_ActiveCar`).
  virtual std::vector<bool> deckSlots() const = 0;
  // The level's truck (its `TransporterTruck`); nullptr when not set.
  virtual GameObject* truck() const = 0;
  // The vehicle the player drives now (its `currentVehicle`); nullptr when none.
  virtual GameObject* drivenVehicle() const = 0;

  virtual void changeTargrtVehicle() = 0;
  virtual void deactivateLastCar() = 0;
  virtual void UnloadCars() = 0;

  // The switcher's component, for the triggers' `changeVehicleScript`.
  virtual Component& switcherComponent() = 0;
};

// The scene's switcher, or nullptr after an info line naming `who`.
VehicleSwitcher* findVehicleSwitcher(std::string_view who);
// The switcher a trigger holds in its `changeVehicleScript` (nullptr when it
// is gone or is none).
VehicleSwitcher* asVehicleSwitcher(const Ref<Component>& held);

}  // namespace at
