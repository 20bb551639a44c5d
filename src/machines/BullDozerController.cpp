/*
 * Turns a machine's arm and cup while an on-screen button is held, and highlights the part being
 * driven. startRotating stores the button and highlights its part, fixedUpdate turns that part,
 * and stopRotating or releaseButton ends the press. canvasButtonValue ties these together, as it
 * selects both the part to turn and the part whose look is restored. Picking and dropping go
 * through the CS_Controller base first, then add the snap to the cup or the delayed retag.
 */
#include "machines/BullDozerController.h"

#include "machines/CS_Pickable.h"
#include "machines/ClawTags.h"
#include "machines/PartHighlight.h"
#include "platform/engine/Time.h"

namespace at {

AT_REGISTER(BullDozerController)

void BullDozerController::describe(Type<BullDozerController>& t) {
  using B = BullDozerController;
  t.field("bullDozerArm", &B::bullDozerArm)
      .field("bullDozerCup", &B::bullDozerCup)
      .field("bullDozerArmTorqueValue", &B::bullDozerArmTorqueValue)
      .range(-360.0f, 360.0f)
      .field("bullDozerCupTorqueValue", &B::bullDozerCupTorqueValue)
      .range(-360.0f, 360.0f)
      .field("armUpLimit", &B::armUpLimit)
      .range(-1.0f, 1.0f)
      .field("armDownLimit", &B::armDownLimit)
      .range(-1.0f, 1.0f)
      .field("cupUpLimit", &B::cupUpLimit)
      .range(-1.0f, 1.0f)
      .field("cupDownLimit", &B::cupDownLimit)
      .range(-1.0f, 1.0f)
      .field("canvasButtonValue", &B::canvasButtonValue)
      .field("CanvasbuttonsPressed", &B::CanvasbuttonsPressed)
      .field("playerNeedsRotation", &B::playerNeedsRotation)
      .field("toBeChangeWith", &B::toBeChangeWith)
      .field("tempMaterial", &B::tempMaterial)
      .field("materialsChangedList", &B::materialsChangedList)
      .field("rendererArrow", &B::rendererArrow)
      .op("startRotating", &B::startRotating)
      .op("stopRotating", &B::stopRotating)
      .op("releaseButton", &B::releaseButton)
      .op("FixTag", &B::FixTag);
}

void BullDozerController::awake() {
  if (toBeChangeWith) toBeChangeWith->setFloat("_Outline", highlight::kOutline);
}

// Clears a value the field may have been loaded with, so nothing turns before a press.
void BullDozerController::start() { playerNeedsRotation = false; }

// An unknown button gives an empty list, but a part that is not set gives a list holding null.
std::vector<GameObject*> BullDozerController::partsOf(int button) const {
  if (button == Button::ArmUp || button == Button::ArmDown) return {bullDozerArm.get()};
  if (button == Button::CupDown || button == Button::CupUp) return {bullDozerCup.get()};
  return {};
}

void BullDozerController::startRotating(int val) {
  if (!materialsChangedList.empty()) {
    // Must run before canvasButtonValue changes, as that still names the part of the previous
    // press. Pressing the cup while the arm is held restores the arm, then highlights the cup.
    highlight::restore(partsOf(canvasButtonValue), tempMaterial);
    materialsChangedList.clear();
  }
  materialsChangedList.push_back(val);
  canvasButtonValue = val;
  playerNeedsRotation = true;
  highlight::apply(partsOf(val), tempMaterial, toBeChangeWith);
}

void BullDozerController::stopRotating() {
  playerNeedsRotation = false;
  highlight::restore(partsOf(canvasButtonValue), tempMaterial);
  highlight::rememberRelease(CanvasbuttonsPressed, canvasButtonValue);
}

void BullDozerController::releaseButton(int button) {
  // Letting go of a button that a later press has replaced must not stop the current motion, so
  // that release is only recorded.
  if (button == canvasButtonValue)
    stopRotating();
  else
    highlight::rememberRelease(CanvasbuttonsPressed, button);
}

void BullDozerController::fixedUpdate() {
  // A press before the machine is initiated is stored and highlighted, but turns nothing until
  // then.
  if (isInitiated && playerNeedsRotation) applyButton(canvasButtonValue, Time::deltaTime());
}

void BullDozerController::applyButton(int button, float dt) {
  GameObject* arm = bullDozerArm.get();
  GameObject* cup = bullDozerCup.get();
  // This is the quaternion's x component, not an angle, which is why the limits run from -1 to 1.
  // For a pure pitch it is the sine of half the angle: 30 degrees gives about 0.26.
  auto x = [](GameObject& part) { return part.transform().localRotation().x; };
  auto pitch = [](GameObject& part, float degrees) { part.transform().rotate(Vec3(degrees, 0, 0)); };
  switch (button) {
    case Button::ArmUp:
      // The limit is tested before the turn, so the last step can pass it slightly: a value of 20
      // with a dt of 0.02 turns 0.4 degrees. Only this direction is then blocked, and ArmDown can
      // still bring the arm back.
      if (arm && x(*arm) > armUpLimit) pitch(*arm, -bullDozerArmTorqueValue * dt);
      break;
    case Button::ArmDown:
      if (arm && x(*arm) < armDownLimit) pitch(*arm, bullDozerArmTorqueValue * dt);
      break;
    case Button::CupDown:
      if (cup && x(*cup) < cupDownLimit) pitch(*cup, bullDozerCupTorqueValue * dt);
      break;
    case Button::CupUp:
      if (cup && x(*cup) > cupUpLimit) pitch(*cup, -bullDozerCupTorqueValue * dt);
      break;
    default:
      break;
  }
}

void BullDozerController::FixTag() {
  // Looked up when the call runs, as the cup may be gone by the end of the delay.
  if (GameObject* cup = bullDozerCup.get()) cup->setTag(claw::kBulldozerCup);
}

void BullDozerController::Inititate() { initiateMachine(rendererArrow.get()); }

void BullDozerController::ObjectPicked(CS_Pickable& cranePickable) {
  CS_Controller::ObjectPicked(cranePickable);
  snapOntoClaw(cranePickable, bullDozerCup.get());
}

void BullDozerController::ObjectDropped(CS_Pickable& cranePickable) {
  CS_Controller::ObjectDropped(cranePickable);
  // The method is named by a string, so renaming it means changing this line and its entry in
  // describe as well.
  invoke("FixTag", claw::kRetagDelay);
}

}  // namespace at
