/*
 * Registers two components that hold scene data or mark an object, without behaviour.
 */
#include "effects/Markers.h"

namespace at {

AT_REGISTER(SpawningPoint)
AT_REGISTER(WheelFrictionAdjuster)

void SpawningPoint::describe(Type<SpawningPoint>& t) {
  t.field("spawningPoint", &SpawningPoint::spawningPoint);
}

void WheelFrictionAdjuster::describe(Type<WheelFrictionAdjuster>&) {}

}  // namespace at
