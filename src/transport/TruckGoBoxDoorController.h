#pragma once
// The box truck's door, opened and closed by its animator.
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class TruckGoBoxDoorController : public Component {
  AT_COMPONENT(TruckGoBoxDoorController, Component)
 public:
  static void describe(Type<TruckGoBoxDoorController>& t);

  Ref<Animator> anim;  // bool "opendoor"

  void doorOpenControll(bool value);
};

}  // namespace at
