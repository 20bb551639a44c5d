#pragma once
// The nose sensor of a flying truck, on the point of the truck tagged
// "RayCastPoint". Every frame while it is enabled (the flying truck enables
// it at take-off and disables it at landing) it looks 2 units ahead along
// its forward axis; an obstacle tagged "detectionObject" there pushes the
// truck back through the flying truck's push-back component.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class truckRayCast : public Component {
  AT_COMPONENT(truckRayCast, Component)
 public:
  static void describe(Type<truckRayCast>& t);

  // The flying truck (set in the scene).
  Ref<Component> flyingTruckManger;

  static constexpr float kRange = 2.0f;
  static constexpr const char* kObstacleTag = "detectionObject";

  void update() override;

 private:
  bool reported_ = false;
};

}  // namespace at
