#pragma once
// A drop-off spot of the ForkliftOperation forklift: a load driven into it on
// the forks is set down and snapped to the spot's position and rotation.
// A car tagged "DemoCar" standing in it is snapped there too, once, after
// the forklift has lowered its arms inside a drop zone.
#include "platform/engine/Component.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Reflect.h"

namespace at {

class DropdownPosition : public Component {
  AT_COMPONENT(DropdownPosition, Component)
 public:
  static void describe(Type<DropdownPosition>& t);

  SceneEvent onDroppedHere;
  bool check = false;  // a "DemoCar" has been placed here

  void Dropped(Transform& Obj);

  void onTriggerStay(Collider& other) override;

 private:
  void droppedFromScene(GameObject* obj);
};

}  // namespace at
