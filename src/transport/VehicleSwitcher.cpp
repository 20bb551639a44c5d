/*
 * Leads triggers to the scene's switcher: findVehicleSwitcher asks the engine's provider, and
 * asVehicleSwitcher recovers the interface from a stored component.
 */
#include "transport/VehicleSwitcher.h"

#include "platform/engine/Provider.h"
#include "platform/log/Log.h"

namespace at {

VehicleSwitcher* findVehicleSwitcher(std::string_view who) {
  VehicleSwitcher* switcher = provided<VehicleSwitcher>(engine());
  if (!switcher) log::info("{}: no vehicle switcher in this scene", who);
  return switcher;
}

VehicleSwitcher* asVehicleSwitcher(const Ref<Component>& held) {
  return dynamic_cast<VehicleSwitcher*>(held.get());
}

}  // namespace at
