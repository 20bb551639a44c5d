#pragma once
// What the world's props ask of the scene's vehicle switcher: the vehicle the
// player drives now. ChangePlayerVehicle serves it (registered with the engine
// when it is created); a scene without a switcher has none.
#include "platform/engine/GameObject.h"

namespace at {

class PlayerVehicleSource {
 public:
  virtual ~PlayerVehicleSource() = default;
  // The vehicle being driven; nullptr when there is none yet.
  virtual GameObject* currentPlayerVehicle() const = 0;
};

}  // namespace at
