#pragma once
// The washing bay on the truck: a player's car that drives into its trigger
// volume is held at the bay's place while the HUD's fill bar fills (0.05 a
// frame, 20 frames); then the bar hides and empties, the car's driving is
// switched off and `onCompleteEvent` runs (the scene shows the spray
// control). A car that leaves before the bar is full stops the filling and
// leaves the bar where it was.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class Image;

class ParkInCarWashTruck : public Component {
  AT_COMPONENT(ParkInCarWashTruck, Component)
 public:
  static void describe(Type<ParkInCarWashTruck>& t);

  // The fill bar: the level controller's fill image, taken at start unless
  // the scene gives the bay one of its own.
  Ref<Image> CarParking;
  bool carEntered = false;
  Ref<GameObject> car;
  SceneEvent onCompleteEvent;

  static constexpr float kFillPerFrame = 0.05f;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  void hold(GameObject& held);
  void parked(GameObject& held);
};

}  // namespace at
