#pragma once
// Markers that other components read; they do nothing themselves.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

// Where something is spawned: `spawningPoint`.
class SpawningPoint : public Component {
  AT_COMPONENT(SpawningPoint, Component)
 public:
  static void describe(Type<SpawningPoint>& t);
  Ref<GameObject> spawningPoint;
};

// Marks a vehicle whose wheel friction is tuned elsewhere.
class WheelFrictionAdjuster : public Component {
  AT_COMPONENT(WheelFrictionAdjuster, Component)
 public:
  static void describe(Type<WheelFrictionAdjuster>& t);
};

}  // namespace at
