#pragma once
// Keeps an object's world rotation as it was at start, whatever its parent
// does (a shadow or a label under a turning vehicle).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RunnerLockRotation : public Component {
  AT_COMPONENT(RunnerLockRotation, Component)
 public:
  static void describe(Type<RunnerLockRotation>& t);

  Ref<GameObject> thisTransform;
  Quat initialRotation = kIdentity;

  void start() override;
  void lateUpdate() override;
};

}  // namespace at
