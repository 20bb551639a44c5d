#pragma once
// A reset zone of the stunt courses, over a gap or at the bottom of a pit:
// while the vehicle the player drives is inside it the on-screen reset
// button shows, and the button puts the vehicle back on the zone's reset
// point, standing still. Any collider that leaves the zone hides the button.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class carReset : public Component {
  AT_COMPONENT(carReset, Component)
 public:
  static void describe(Type<carReset>& t);

  Ref<GameObject> currentVehicle;  // the vehicle that entered
  Ref<GameObject> resetButton;
  Ref<GameObject> resetPoint;  // where the vehicle is put back

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void ResetFunction();
};

}  // namespace at
