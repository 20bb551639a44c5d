#pragma once
// The driving control scheme as the menu stores it ("Controls": 1 steering
// wheel, 2 on-screen buttons, 3 tilt), handed to the vehicle package.
#include <optional>

#include "platform/vehicle/VehicleSettings.h"

namespace at::menu {

// The vehicle package's scheme for a stored value; nothing for other values.
std::optional<MobileControlScheme> schemeFor(int controls);

// Selects the scheme of a stored value in the shared vehicle settings; other
// values change nothing.
void applyControlScheme(int controls);

}  // namespace at::menu
