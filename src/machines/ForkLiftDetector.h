#pragma once
// The trigger on the forks of a ForkliftOperation forklift. Rising from the
// bottom of their travel (canLift), the forks take the whole load (the root
// object of the pick-up spot they meet) along; lowered again, or driven into
// a drop-off spot, they set it down. Its forklift's events say so.
#include "platform/engine/Component.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ForkliftOperation;

class ForkLiftDetector : public Component {
  AT_COMPONENT(ForkLiftDetector, Component)
 public:
  static void describe(Type<ForkLiftDetector>& t);

  Ref<GameObject> target;        // the pick-up spot's collider taken
  bool isLifting = false;        // a load is carried
  bool canLift = false;          // set by the forklift: a load may be taken now
  Ref<GameObject> rootOfTarget;  // the load: the root object of the spot
  Ref<ForkliftOperation> forkliftOperation;

  void LiftUp(Collider& other);
  void DropDown();
  void BringBackTag();

  void onTriggerEnter(Collider& other) override;

 private:
  void liftUpFromScene(Collider* other);
};

}  // namespace at
