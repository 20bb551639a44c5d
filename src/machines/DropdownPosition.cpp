/*
 * Snaps objects to this spot's own position and rotation and fires onDroppedHere. Dropped does so
 * at every call, while the trigger reaction does it for one tagged car and then sets check.
 */
#include "machines/DropdownPosition.h"

#include "machines/ClawTags.h"
#include "machines/ForkliftOperation.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(DropdownPosition)

void DropdownPosition::describe(Type<DropdownPosition>& t) {
  t.field("onDroppedHere", &DropdownPosition::onDroppedHere)
      .field("check", &DropdownPosition::check)
      .op("Dropped", &DropdownPosition::droppedFromScene);
}

void DropdownPosition::Dropped(Transform& Obj) {
  Obj.setPositionAndRotation(transform().position(), transform().rotation());
  onDroppedHere.invoke();
}

// Tested for as long as a collider stays inside, so a car that arrived before yPosition became
// true is still placed once it does.
void DropdownPosition::onTriggerStay(Collider& other) {
  if (check || other.gameObject().tag() != forklift::kDemoCar) return;
  ForkliftOperation* forklift = ForkliftOperation::instance.get();
  if (!forklift || !forklift->yPosition) return;
  other.transform().setPositionAndRotation(transform().position(), transform().rotation());
  onDroppedHere.invoke();
  check = true;
}

void DropdownPosition::droppedFromScene(GameObject* obj) {
  if (!obj) {
    log::error("{}: Dropped needs the object to place", describe());
    return;
  }
  Dropped(obj->transform());
}

}  // namespace at
