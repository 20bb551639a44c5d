/*
 * Slides the forks by one fixed step per frame while a button is held, and tells from their height
 * whether a load may be taken or set down. startOperation and stopOperation only write the button
 * state; update reads it and moves the forks once isInitiated is set. Picking up and dropping run
 * the CS_Controller step first, then snap the load onto the forks or schedule their tag.
 */
#include "machines/ForkliftController.h"

#include "machines/CS_Pickable.h"
#include "machines/ClawTags.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(ForkliftController)

void ForkliftController::describe(Type<ForkliftController>& t) {
  using F = ForkliftController;
  t.field("forks", &F::forks)
      .field("operationSpeed", &F::operationSpeed)
      .range(0.0f, 10.0f)
      .field("forkliftDropLimit", &F::forkliftDropLimit)
      .field("forkliftPickLimit", &F::forkliftPickLimit)
      .field("forkUpperLimit", &F::forkUpperLimit)
      .field("forkLowerLimit", &F::forkLowerLimit)
      .field("playerNeedsSomething", &F::playerNeedsSomething)
      .field("buttonPressedValue", &F::buttonPressedValue)
      .field("rendererArrow", &F::rendererArrow)
      .op("startOperation", &F::startOperation)
      .op("stopOperation", &F::stopOperation)
      .op("releaseButton", &F::releaseButton)
      .op("canBeLifted", &F::canBeLifted)
      .op("canBeDropped", &F::canBeDropped)
      .op("FixTag", &F::FixTag);
}

void ForkliftController::startOperation(int value) {
  buttonPressedValue = value;
  playerNeedsSomething = true;
}

// Without forks the height counts as 0, and both height tests compare that 0 with their limits.
float ForkliftController::forkHeight() const {
  GameObject* f = forks.get();
  if (!f) {
    log::error("{} has no forks", describe());
    return 0.0f;
  }
  return f->transform().localPosition().y;
}

// Both tests are strict and independent. With a pick limit of 0.3 and a drop limit of 1.0, forks
// at 0.6 can neither take nor set down a load.
bool ForkliftController::canBeLifted() const { return forkHeight() < forkliftPickLimit; }

bool ForkliftController::canBeDropped() const { return forkHeight() > forkliftDropLimit; }

void ForkliftController::FixTag() {
  if (GameObject* f = forks.get()) f->setTag(claw::kForkliftForks);
}

void ForkliftController::update() {
  // A frame without game time (paused, level over) moves nothing, even with
  // a button still held under the panel.
  if (!isInitiated || !playerNeedsSomething || Time::deltaTime() <= 0.0f) return;
  GameObject* f = forks.get();
  if (!f) return;
  Vec3 p = f->transform().localPosition();
  // The last step may pass a limit by less than operationSpeed: with an upper limit of 2.0 and a
  // speed of 0.3, forks at 1.9 go to 2.2 and rise no further.
  if (buttonPressedValue == kLower && p.y > forkLowerLimit)
    p.y -= operationSpeed;
  else if (buttonPressedValue == kRaise && p.y < forkUpperLimit)
    p.y += operationSpeed;
  else
    return;
  f->transform().setLocalPosition(p);
}

void ForkliftController::Inititate() { initiateMachine(rendererArrow.get()); }

void ForkliftController::ObjectPicked(CS_Pickable& cranePickable) {
  CS_Controller::ObjectPicked(cranePickable);
  // The pallet settles on the forks, whatever part of it touched them.
  snapOntoClaw(cranePickable, forks.get());
}

void ForkliftController::ObjectDropped(CS_Pickable& cranePickable) {
  CS_Controller::ObjectDropped(cranePickable);
  invoke("FixTag", claw::kRetagDelay);
}

}  // namespace at
