#pragma once
// Removal of the runner's short-lived objects: effects after a time, and
// road pieces, pickups and decorations once the camera has left them
// behind, so that an endless road keeps a bounded number of objects.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RunnerRemoveAfterTime : public Component {
  AT_COMPONENT(RunnerRemoveAfterTime, Component)
 public:
  static void describe(Type<RunnerRemoveAfterTime>& t);

  float removeAfter = 1;  // seconds of game time left

  void update() override;
};

// The road runs towards +X and +Z, so an object far enough below the
// camera's x is behind the player for good.
class RunnerRemoveAfterDistance : public Component {
  AT_COMPONENT(RunnerRemoveAfterDistance, Component)
 public:
  static void describe(Type<RunnerRemoveAfterDistance>& t);

  Ref<GameObject> thisTransform;
  Ref<GameObject> cameraObject;  // the object tagged "MainCamera", found at start
  float distance = 10;

  void start() override;
  void update() override;
};

}  // namespace at
