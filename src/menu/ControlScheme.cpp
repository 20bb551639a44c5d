/*
 * Translates a stored control number into a driving scheme and writes it to the shared vehicle
 * settings.
 */
#include "menu/ControlScheme.h"

#include "platform/engine/Engine.h"

namespace at::menu {

std::optional<MobileControlScheme> schemeFor(int controls) {
  switch (controls) {
    case 1:
      return MobileControlScheme::SteeringWheel;
    case 2:
      return MobileControlScheme::TouchScreen;
    case 3:
      return MobileControlScheme::Gyro;
    default:
      return std::nullopt;
  }
}

void applyControlScheme(int controls) {
  // For 0 or 4, schemeFor returns nullopt and the current scheme stays.
  if (auto scheme = schemeFor(controls)) VehicleSettingsData::of(engine()).mobileControlScheme = *scheme;
}

}  // namespace at::menu
