/*
 * Keeps one settings record per engine and offers it to scripts as properties, with an operation
 * that picks the control scheme by number.
 */
#include "platform/vehicle/VehicleSettings.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

VehicleSettingsData& VehicleSettingsData::of(Engine& e) {
  // The record is made on first request; later calls find the same one, so a change is seen by
  // each later reader.
  if (auto* s = e.service<VehicleSettingsData>()) return *s;
  auto s = std::make_shared<VehicleSettingsData>();
  e.setService(s);
  return *s;
}

AT_REGISTER(VehicleSettings)

void VehicleSettings::describe(Type<VehicleSettings>& t) {
  t.property("mobileControlScheme", &VehicleSettings::mobileControlScheme,
             &VehicleSettings::setMobileControlScheme)
      .property("vehicleLayerName", &VehicleSettings::vehicleLayerName, &VehicleSettings::setVehicleLayerName)
      .property("tiltNeutralZone", &VehicleSettings::tiltNeutralZone, &VehicleSettings::setTiltNeutralZone)
      .property("fullTilt", &VehicleSettings::fullTilt, &VehicleSettings::setFullTilt)
      .op("SelectControlScheme", &VehicleSettings::selectControlScheme);
}

VehicleSettingsData& VehicleSettings::shared() { return VehicleSettingsData::of(engine()); }

void VehicleSettings::selectControlScheme(int scheme) {
  // The check has to come before the cast, which would accept a number that names no scheme. A
  // rejected one, such as 3, leaves the current scheme in place.
  if (scheme < 0 || scheme > 2) {
    log::error("VehicleSettings: no control scheme {}", scheme);
    return;
  }
  setMobileControlScheme(static_cast<MobileControlScheme>(scheme));
}

}  // namespace at
