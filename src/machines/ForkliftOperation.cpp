/*
 * Moves the arms each frame as movementOfForklift asks and tells the fork detector when a load may
 * be taken or has to be set down. Contact with a forkliftable object sets working and the upward
 * direction; the panel methods change the direction alone, so they move nothing while working is
 * clear. update measures the arm height once, settles the hint flags from it, and then bases the
 * detector calls on that same measurement.
 */
#include "machines/ForkliftOperation.h"

#include <algorithm>

#include "machines/ClawTags.h"
#include "machines/ForkLiftDetector.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace at {

Ref<ForkliftOperation> ForkliftOperation::instance;

AT_REGISTER(ForkliftOperation)

void ForkliftOperation::describe(Type<ForkliftOperation>& t) {
  using F = ForkliftOperation;
  t.field("ForkliftArms", &F::ForkliftArms)
      .field("detector", &F::detector)
      .field("upperLimit", &F::upperLimit)
      .field("lowerLimit", &F::lowerLimit)
      .field("movementOfForklift", &F::movementOfForklift)
      .field("speedOfMovement", &F::speedOfMovement)
      .range(0.0f, 100.0f)
      .field("onPickup", &F::onPickup)
      .field("onDropDown", &F::onDropDown)
      .field("forkliftCanvas", &F::forkliftCanvas)
      .field("upperHandAnim", &F::upperHandAnim)
      .field("lowerHandAnim", &F::lowerHandAnim)
      .field("liftUp", &F::liftUp)
      .field("yPosition", &F::yPosition)
      .field("upperLiftCheck", &F::upperLiftCheck)
      .field("downLiftCheck", &F::downLiftCheck)
      .field("instance", &F::instance)
      .field("working", &F::working)
      .field("normalPos", &F::normalPos)
      .op("MoveUp", &F::MoveUp)
      .op("MoveDown", &F::MoveDown)
      .op("Stay", &F::Stay)
      .op("Release", &F::Release)
      .op("NormlizedPos", &F::NormlizedPos);
}

// The result is not clamped: heights outside the limits give values below 0 or above 1. With
// limits 0.2 and 2.2, a height of 0.5 gives 0.3 / 2.0 = 0.15, the edge of the low share.
float ForkliftOperation::NormlizedPos(float val) const {
  if (upperLimit == lowerLimit) return 0.0f;  // no travel: always at the bottom
  return (val - lowerLimit) / (upperLimit - lowerLimit);
}

void ForkliftOperation::start() {
  instance = this;
  if (GameObject* canvas = forkliftCanvas.get()) canvas->setActive(false);
}

// Clamping to the target stops the arms exactly on it: at 1.95 with a target of 2.0 and a step of
// 0.1 they land on 2.0. ForkliftArms must be set, which update checks first.
void ForkliftOperation::moveArmsTowards(float target) {
  Transform& arms = ForkliftArms->transform();
  Vec3 p = arms.localPosition();
  const float step = speedOfMovement * Time::deltaTime();
  p.y = p.y < target ? std::min(target, p.y + step) : std::max(target, p.y - step);
  arms.setLocalPosition(p);
}

void ForkliftOperation::update() {
  GameObject* armsObject = ForkliftArms.get();
  if (!armsObject) {
    if (!warnedNoArms_) log::error("{} has no ForkliftArms", describe());
    warnedNoArms_ = true;
    return;
  }
  const float y = armsObject->transform().localPosition().y;
  // Both hint checks stand before the working test, so they are settled even while the arms have
  // no movement of their own.
  if (upperLiftCheck && y >= kHighArms) {
    if (GameObject* hand = upperHandAnim.get()) hand->setActive(false);
    upperLiftCheck = false;
  }
  if (downLiftCheck && y <= kLowArms) {
    yPosition = true;
    downLiftCheck = false;
  }
  normalPos = NormlizedPos(y);
  if (!working) return;
  ForkLiftDetector* d = detector.get();
  switch (movementOfForklift) {
    case MovementOfForklift::moveUp:
      // canLift is not cleared as the arms leave the low share, so a spot met higher up in the
      // same rise is still taken. Lowering or staying clears it.
      if (normalPos <= kLowShare && d) d->canLift = true;
      moveArmsTowards(upperLimit);
      break;
    case MovementOfForklift::moveDown:
      if (d) {
        d->canLift = false;
        // normalPos dates from before this frame's move, so the load is set down on the frame
        // after the arms enter the low share.
        if (normalPos <= kLowShare) d->DropDown();
      }
      moveArmsTowards(lowerLimit);
      break;
    case MovementOfForklift::stay:
      if (d) d->canLift = false;
      break;
    case MovementOfForklift::nothing:
      break;
  }
}

void ForkliftOperation::onCollisionStay(const Collision& c) {
  // The tag of the collider itself: a load set down has its pick-up collider
  // untagged for a while, so that the arms do not rise again at once.
  Collider* other = c.collider.get();
  if (!other || other->gameObject().tag() != forklift::kForkliftable) return;
  // This repeats while the contact lasts, so a direction chosen on the panel meanwhile is turned
  // back to moveUp.
  movementOfForklift = MovementOfForklift::moveUp;
  working = true;
}

void ForkliftOperation::onTriggerEnter(Collider& other) {
  // While downLiftCheck waits for the arms to come down, entering a zone again changes nothing.
  if (other.gameObject().tag() != forklift::kDropZone || liftUp || downLiftCheck) return;
  if (GameObject* hand = lowerHandAnim.get()) hand->setActive(true);
  if (GameObject* canvas = forkliftCanvas.get()) canvas->setActive(true);
  downLiftCheck = true;
}

}  // namespace at
