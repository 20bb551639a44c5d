/*
 * Carries a load by making the root object of the touched pick-up spot a child of this transform,
 * and sets it down by giving that root no parent. Trigger contacts start both steps: a pick-up
 * needs isLifting clear and canLift set, a drop needs isLifting set. ForkliftOperation switches
 * canLift as its arms move, calls DropDown itself when they are low, and has its events invoked at
 * both steps.
 */
#include "machines/ForkLiftDetector.h"

#include "machines/ClawTags.h"
#include "machines/DropdownPosition.h"
#include "machines/ForkliftOperation.h"
#include "machines/PickupPosition.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(ForkLiftDetector)

void ForkLiftDetector::describe(Type<ForkLiftDetector>& t) {
  using D = ForkLiftDetector;
  t.field("target", &D::target)
      .field("isLifting", &D::isLifting)
      .field("canLift", &D::canLift)
      .field("rootOfTarget", &D::rootOfTarget)
      .field("forkliftOperation", &D::forkliftOperation)
      .op("LiftUp", &D::liftUpFromScene)
      .op("DropDown", &D::DropDown)
      .op("BringBackTag", &D::BringBackTag);
}

void ForkLiftDetector::LiftUp(Collider& other) {
  Transform& root = *other.transform().root();
  // A spot under the forklift's own root would carry the forklift itself.
  if (&root == &transform() || transform().isChildOf(root)) {
    log::error("{}: {} belongs to the forklift; nothing to lift", describe(), other.gameObject().path());
    return;
  }
  // The two references differ on purpose: tag changes go to the spot's own object, parenting to
  // the root of its hierarchy.
  target = &other.gameObject();
  isLifting = true;
  rootOfTarget = &root.gameObject();
  root.setParent(&transform(), true);
  if (ForkliftOperation* op = forkliftOperation.get())
    op->onPickup.invoke();
  else
    log::error("{} has no forkliftOperation", describe());
  log::error("{}", other.gameObject().name());
}

void ForkLiftDetector::DropDown() {
  // ForkliftOperation calls this on every frame of a low downward movement, so calls after the
  // first must end here.
  if (!isLifting) return;
  if (GameObject* t = target.get()) t->setTag(claw::kUntagged);
  invoke("BringBackTag", forklift::kTagBackDelay);
  isLifting = false;
  if (GameObject* load = rootOfTarget.get()) load->transform().setParent(nullptr, true);
  if (ForkliftOperation* op = forkliftOperation.get())
    op->onDropDown.invoke();
  else
    log::error("{} has no forkliftOperation", describe());
}

void ForkLiftDetector::BringBackTag() {
  if (GameObject* t = target.get()) t->setTag(forklift::kForkliftable);
}

void ForkLiftDetector::onTriggerEnter(Collider& other) {
  GameObject& obj = other.gameObject();
  if (auto* spot = obj.getComponent<PickupPosition>(); spot && !isLifting && canLift) {
    LiftUp(other);
    spot->PickupObject();
    return;
  }
  if (auto* drop = obj.getComponent<DropdownPosition>(); drop && isLifting) {
    // Read before DropDown, whose listeners could change rootOfTarget. The load is detached first
    // and placed by the drop-off spot afterwards.
    GameObject* load = rootOfTarget.get();
    DropDown();
    if (load) drop->Dropped(load->transform());
  }
}

void ForkLiftDetector::liftUpFromScene(Collider* other) {
  if (!other) {
    log::error("{}: LiftUp needs the pick-up spot's collider", describe());
    return;
  }
  LiftUp(*other);
}

}  // namespace at
