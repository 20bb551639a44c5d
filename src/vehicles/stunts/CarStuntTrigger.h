#pragma once
// The half-roll trigger of the stunt courses: the player's vehicle that
// enters it rolls `targetRotationZ` degrees about its own forward axis over
// `flipRotationDuration` seconds (added to the way it lies, with the
// tweening library's default ease).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class VehicleController;

class CarStuntTrigger : public Component {
  AT_COMPONENT(CarStuntTrigger, Component)
 public:
  static void describe(Type<CarStuntTrigger>& t);

  Ref<VehicleController> carController;  // the player's vehicle (set in the scene)
  float flipRotationDuration = 1.0f;     // seconds
  float targetRotationZ = 180.0f;        // degrees

  void onTriggerEnter(Collider& other) override;
  void PerformFlip();
};

}  // namespace at
