#pragma once
// Releases a vehicle's rigid body two seconds after it is asked to (bound in
// the scenes, e.g. once a car stands on the ground after a lift).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class kinemeticoffdelayed : public Component {
  AT_COMPONENT(kinemeticoffdelayed, Component)
 public:
  static void describe(Type<kinemeticoffdelayed>& t);

  Ref<GameObject> Gaddi;  // the vehicle whose rigid body is released

  void KinemeticOffDelayed();
  void KinemeticOff();

  static constexpr double kDelay = 2.0;
};

}  // namespace at
