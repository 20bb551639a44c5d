#pragma once
// On each trailer: the deck animator (bools "OpenTop", "OpenBottom",
// "CloseTop", "CloseBottom") and the trailer's physics. The mission code
// always opens one deck while closing the other.
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Reflect.h"

namespace at {

class truckRigidBodyController : public Component {
  AT_COMPONENT(truckRigidBodyController, Component)
 public:
  static void describe(Type<truckRigidBodyController>& t);

  Ref<Rigidbody> _rigidBody;  // optional, made kinematic with the trailer's own
  Ref<Animator> _anim;
  // The deck that stands open from the start.
  bool OpenTopSlider = false;
  bool OpenBottomSlider = false;

  void start() override;

  void openTop();
  void openBottom();
  void closeTop();
  void closeBottom();
  void isKinematic();
};

}  // namespace at
