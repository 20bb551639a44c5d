#pragma once
// The unloading area beside the truck: the driven car that stands in it for
// five seconds is parked there, the switcher hands out the next car, and the
// area removes itself.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class GameControllerNEW;

class UnloadingParking : public Component {
  AT_COMPONENT(UnloadingParking, Component)
 public:
  static void describe(Type<UnloadingParking>& t);

  Ref<GameObject> parkingSign;
  bool startTimer = false;
  float timer = 0;
  Ref<Component> changeVehicleScript;  // the vehicle switcher, found at start
  Ref<GameControllerNEW> gameManager;  // the level controller, found at start

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  void CheckParking();

  static constexpr float kParkSeconds = 5.0f;
  static constexpr double kCheckDelay = 5.0;
  static constexpr double kCheckInterval = 1.0;
};

}  // namespace at
