/*
 * Takes a load from waiting through carried to placed as colliders enter its trigger. triggerTest
 * compares the touched object's tag with the load's two tags, asks mayPick or mayDrop, and calls
 * the virtual PickedUp or Dropped. These fire the load's event, hang it under the touched collider
 * and then tell the machine. PickedUp also finds and stores that machine, so it has to run before
 * Dropped.
 */
#include "machines/CS_Pickable.h"

#include "machines/CS_Controller.h"
#include "machines/ClawTags.h"
#include "machines/ForkliftController.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(CS_Pickable)
AT_REGISTER(CranePickable)
AT_REGISTER(ForkliftPickup)
AT_REGISTER(BulldozerPickable)

void CS_Pickable::describe(Type<CS_Pickable>& t) {
  t.field("onPickup", &CS_Pickable::onPickup)
      .field("onDrop", &CS_Pickable::onDrop)
      .field("tagOfClaw", &CS_Pickable::tagOfClaw)
      .field("tagOfDestination", &CS_Pickable::tagOfDestination)
      .field("oneTimePickup", &CS_Pickable::oneTimePickup)
      .field("controller", &CS_Pickable::controller)
      .op("Dropped", &CS_Pickable::droppedFromScene)
      .op("PickedUp", &CS_Pickable::pickedUpFromScene);
}

void CS_Pickable::PickedUp(Collider& other) {
  // The machine is looked up from the claw collider and kept, since a later drop is handed only
  // the destination collider.
  controller = other.gameObject().getComponentInParent<CS_Controller>();
  oneTimePickup = true;
  onPickup.invoke();
  transform().setParent(&other.transform(), true);
  // Told last, because a machine that uses snapOntoClaw parents the load again to its own claw
  // object. The setParent above would undo that if it came afterwards.
  controller->ObjectPicked(*this);
}

void CS_Pickable::Dropped(Collider& other) {
  onDrop.invoke();
  transform().setParent(&other.transform(), true);
  controller->ObjectDropped(*this);
}

void CS_Pickable::triggerTest(Collider& other) {
  const std::string& tag = other.gameObject().tag();
  // oneTimePickup stays set after the drop, so a placed load touched by a claw is not picked
  // again. A pickup refused by mayPick is tried again only when a collider next enters.
  if (tag == tagOfClaw && !oneTimePickup) {
    if (mayPick(other)) PickedUp(other);
    return;
  }
  if (!controller || tag != tagOfDestination) return;
  // A load placed in this volume already is not arriving again when another
  // of its colliders (its body beside its trigger) comes into the volume.
  if (transform().parent() == &other.transform()) return;
  if (!mayDrop(other)) return;
  Dropped(other);
}

void CS_Pickable::droppedFromScene(Collider* other) {
  if (!other) {
    log::error("{}: Dropped needs the destination collider", Component::describe());
    return;
  }
  Dropped(*other);
}

void CS_Pickable::pickedUpFromScene(Collider* other) {
  if (!other) {
    log::error("{}: PickedUp needs the claw collider", Component::describe());
    return;
  }
  PickedUp(*other);
}

// ---- CranePickable ----

void CranePickable::describe(Type<CranePickable>& t) {
  t.field("OffsetPlacement", &CranePickable::OffsetPlacement)
      .field("RotationPlacement", &CranePickable::RotationPlacement);
}

// The base call hangs the car under the destination first, so both placement values count from
// that volume: an offset of (0, 0, 0) is the volume's own origin.
void CranePickable::Dropped(Collider& other) {
  CS_Pickable::Dropped(other);
  // Whatever pose the car touched the volume in, it settles at the spot the
  // level placed for it.
  transform().setLocalEulerAngles(RotationPlacement);
  transform().setLocalPosition(OffsetPlacement);
}

// ---- ForkliftPickup ----

void ForkliftPickup::describe(Type<ForkliftPickup>&) {}

// The forks lose their tag before the base fires any event, so no other load can match them from
// then on. This pickup still goes through, as triggerTest has already compared the tag.
void ForkliftPickup::PickedUp(Collider& other) {
  other.gameObject().setTag(claw::kUntagged);
  CS_Pickable::PickedUp(other);
}

namespace {

// The forklift's answer to one of its questions; no forklift means no.
bool askForklift(const ForkliftController* forklift, bool (ForkliftController::*question)() const,
                 const char* name, const Component& asker) {
  if (!forklift) {
    log::error("{}: no ForkliftController to ask {}", asker.describe(), name);
    return false;
  }
  return (forklift->*question)();
}

}  // namespace

bool ForkliftPickup::mayPick(Collider& other) {
  return askForklift(other.gameObject().getComponentInParent<ForkliftController>(),
                     &ForkliftController::canBeLifted, "canBeLifted", *this);
}

bool ForkliftPickup::mayDrop(Collider&) {
  // Here the collider is the destination, so the forklift is reached through the controller stored
  // at pickup.
  ForkliftController* forklift =
      controller ? controller->gameObject().getComponent<ForkliftController>() : nullptr;
  return askForklift(forklift, &ForkliftController::canBeDropped, "canBeDropped", *this);
}

// ---- BulldozerPickable ----

void BulldozerPickable::describe(Type<BulldozerPickable>&) {}

void BulldozerPickable::PickedUp(Collider& other) {
  other.gameObject().setTag(claw::kUntagged);
  CS_Pickable::PickedUp(other);
}

}  // namespace at
