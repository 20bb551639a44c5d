/*
 * Turns held buttons into rotations of the excavator's parts. startRotating stores the button's
 * number and fixedUpdate hands it to applyButton at each physics step until stopRotating clears
 * playerNeedsRotation. Nothing moves before Inititate has set isInitiated through initiateMachine.
 * The same step scrolls the tracks from the vehicle's speed and direction. A picked load is
 * snapped onto the bucket, and a drop schedules the bucket's tag to be put back.
 */
#include "machines/ExcavatorController.h"

#include "machines/CS_Pickable.h"
#include "machines/ClawTags.h"
#include "machines/PartHighlight.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/looks/Renderer.h"
#include "platform/vehicle/VehicleController.h"

namespace at {

AT_REGISTER(ExcavatorController)

void ExcavatorController::describe(Type<ExcavatorController>& t) {
  using E = ExcavatorController;
  t.field("vehicleController", &E::vehicleController)
      .field("excavatorBody", &E::excavatorBody)
      .field("excavatorArm", &E::excavatorArm)
      .field("excavatorForeArm", &E::excavatorForeArm)
      .field("excavatorBucket", &E::excavatorBucket)
      .field("excavatorBodyTorqueValue", &E::excavatorBodyTorqueValue)
      .range(-360.0f, 360.0f)
      .field("excavatorArmTorqueValue", &E::excavatorArmTorqueValue)
      .range(-360.0f, 360.0f)
      .field("excavatorForeArmTorqueValue", &E::excavatorForeArmTorqueValue)
      .range(-360.0f, 360.0f)
      .field("excavatorBucketTorqueValue", &E::excavatorBucketTorqueValue)
      .range(-360.0f, 360.0f)
      .field("armUpLimit", &E::armUpLimit)
      .range(-1.0f, 1.0f)
      .field("armDownLimit", &E::armDownLimit)
      .range(-1.0f, 1.0f)
      .field("foreArmCloseLimit", &E::foreArmCloseLimit)
      .range(-1.0f, 1.0f)
      .field("foreArmFarLimit", &E::foreArmFarLimit)
      .range(-1.0f, 1.0f)
      .field("bucketUpLimit", &E::bucketUpLimit)
      .range(-1.0f, 1.0f)
      .field("bucketDownLimit", &E::bucketDownLimit)
      .range(-1.0f, 1.0f)
      .field("excavatorTrack", &E::excavatorTrack)
      .field("isForwardMoving", &E::isForwardMoving)
      .field("toBeChangeWith", &E::toBeChangeWith)
      .field("tempMaterial", &E::tempMaterial)
      .field("canvasButtonValue", &E::canvasButtonValue)
      .field("CanvasbuttonsPressed", &E::CanvasbuttonsPressed)
      .field("materialsChangedList", &E::materialsChangedList)
      .field("playerNeedsRotation", &E::playerNeedsRotation)
      .field("startCupRotationUp", &E::startCupRotationUp)
      .field("startCupRotationDown", &E::startCupRotationDown)
      .field("rendererArrow", &E::rendererArrow)
      .op("startRotating", &E::startRotating)
      .op("stopRotating", &E::stopRotating)
      .op("releaseButton", &E::releaseButton)
      .op("changeMaterialToNew", &E::changeMaterialToNew)
      .op("changeMaterialToOld", &E::changeMaterialToOld)
      .op("FixTag", &E::FixTag);
}

namespace {

float quatX(const GameObject& part) { return part.transform().localRotation().x; }

void pitch(GameObject& part, float degrees) { part.transform().rotate(Vec3(degrees, 0, 0)); }

}  // namespace

void ExcavatorController::start() {
  if (toBeChangeWith) toBeChangeWith->setFloat("_Outline", kOutlineWidth);
  playerNeedsRotation = false;
  if (GameObject* bucket = excavatorBucket.get()) {
    Quat q = bucket->transform().localRotation();
    // Negating a quaternion keeps the rotation but flips the sign of x, which the bucket's limits
    // are tested on. A bucket resting at w 0.9, x -0.4 becomes w -0.9, x 0.4 without moving.
    if (q.w > 0.0f) bucket->transform().setLocalRotation(-q);
  }
}

// One button works at a time: a new press replaces the number held before. While either cup flag
// is set the press is only noted in materialsChangedList.
void ExcavatorController::startRotating(int value) {
  materialsChangedList.clear();
  materialsChangedList.push_back(value);
  if (startCupRotationUp || startCupRotationDown) return;
  canvasButtonValue = value;
  playerNeedsRotation = true;
}

// canvasButtonValue keeps its number after the release, so changeMaterialToOld can still find the
// part that was highlighted.
void ExcavatorController::stopRotating() {
  playerNeedsRotation = false;
  highlight::rememberRelease(CanvasbuttonsPressed, canvasButtonValue);
}

void ExcavatorController::releaseButton(int button) {
  // With 3 held and 5 pressed after it, canvasButtonValue is 5: letting go of 3 is only recorded,
  // letting go of 5 stops the movement. Button 3 does not resume if it is still down.
  if (button == canvasButtonValue)
    stopRotating();
  else
    highlight::rememberRelease(CanvasbuttonsPressed, button);
}

// The highlight goes to the part's first child, not to the part itself. An unknown button gives an
// empty list, but a missing part or child gives a list with one null entry, which users of the
// list have to expect.
std::vector<GameObject*> ExcavatorController::highlightedOf(int button) const {
  GameObject* part = nullptr;
  switch (button) {
    case Button::TurnLeft:
    case Button::TurnRight:
      part = excavatorBody.get();
      break;
    case Button::BoomUp:
    case Button::BoomDown:
      part = excavatorArm.get();
      break;
    case Button::BucketUp:
    case Button::BucketDown:
      part = excavatorBucket.get();
      break;
    case Button::DipperClose:
    case Button::DipperFar:
      part = excavatorForeArm.get();
      break;
    default:
      return {};
  }
  Transform* first = part ? part->transform().child(0) : nullptr;
  return {first ? &first->gameObject() : nullptr};
}

void ExcavatorController::changeMaterialToNew() {
  highlight::apply(highlightedOf(canvasButtonValue), tempMaterial, toBeChangeWith);
}

void ExcavatorController::changeMaterialToOld() {
  highlight::restore(highlightedOf(canvasButtonValue), tempMaterial);
}

void ExcavatorController::fixedUpdate() {
  if (!isInitiated) return;
  const float dt = Time::deltaTime();
  if (playerNeedsRotation) applyButton(canvasButtonValue, dt);
  if (startCupRotationUp) applyButton(Button::BucketUp, dt);
  if (startCupRotationDown) applyButton(Button::BucketDown, dt);
  VehicleController* vehicle = vehicleController.get();
  if (!vehicle) {
    // Logged once per component instead of at every physics step. The buttons were applied above,
    // so a missing vehicle stops only the tracks.
    if (!warnedNoVehicle_) log::error("{} has no vehicleController; the tracks stand still", describe());
    warnedNoVehicle_ = true;
    return;
  }
  animateTracks(vehicle->speed(), vehicle->direction());
}

// Each limit blocks one direction only, so a part that has reached its end can still be turned
// back. As the test comes before the step, a part may pass its limit by up to one step: at 10
// degrees per second and a 0.02 s step, a boom at x 0.124 still turns 0.2 degrees to about 0.1257,
// and then stops.
void ExcavatorController::applyButton(int button, float dt) {
  GameObject* part = nullptr;
  switch (button) {
    case Button::TurnLeft:
    case Button::TurnRight:
      // The superstructure has no limit and can turn round and round.
      if ((part = excavatorBody.get()))
        part->transform().rotate(
            Vec3(0, (button == Button::TurnLeft ? -1.0f : 1.0f) * excavatorBodyTorqueValue * dt, 0));
      break;
    case Button::BoomUp:
      if ((part = excavatorArm.get()) && quatX(*part) < armUpLimit)
        pitch(*part, excavatorArmTorqueValue * dt);
      break;
    case Button::BoomDown:
      if ((part = excavatorArm.get()) && quatX(*part) > armDownLimit)
        pitch(*part, -excavatorArmTorqueValue * dt);
      break;
    // With the negative w set in start, x grows as the bucket pitches by negative degrees, so the
    // upward turn is stopped by an upper bound. At -110 degrees x is sin(55°), about 0.82, which
    // is where bucketUpLimit ends it.
    case Button::BucketUp:
      if ((part = excavatorBucket.get()) && quatX(*part) <= bucketUpLimit)
        pitch(*part, -excavatorBucketTorqueValue * dt);
      break;
    case Button::BucketDown:
      if ((part = excavatorBucket.get()) && quatX(*part) >= bucketDownLimit)
        pitch(*part, excavatorBucketTorqueValue * dt);
      break;
    // For a turn about x alone, x is the sine of half the angle: 0.27 stops the dipper at about 31
    // degrees and -0.716 at about -91.
    case Button::DipperClose:
      if ((part = excavatorForeArm.get()) && quatX(*part) < foreArmCloseLimit)
        pitch(*part, excavatorForeArmTorqueValue * dt);
      break;
    case Button::DipperFar:
      if ((part = excavatorForeArm.get()) && quatX(*part) > foreArmFarLimit)
        pitch(*part, -excavatorForeArmTorqueValue * dt);
      break;
    default:
      break;
  }
}

void ExcavatorController::animateTracks(float speed, int direction) {
  // At exactly 2 km/h the tracks still stand, and the direction is not updated either. Above that
  // the scroll per step is constant, whatever the speed.
  if (speed <= kTrackSpeed) return;
  if (direction > 0) isForwardMoving = true;
  if (direction < 0) isForwardMoving = false;
  // Standing in neutral the tracks keep the last direction they rolled in.
  scrollTracks(isForwardMoving ? -kTrackScroll : kTrackScroll);
}

void ExcavatorController::scrollTracks(float dv) {
  for (auto& track : excavatorTrack) {
    auto* r = track ? track->getComponent<Renderer>() : nullptr;
    if (!r) continue;
    MaterialRef m = r->material();
    if (m) m->setMainTextureOffset(Vec2(0.0f, m->mainTextureOffset().y + dv));
  }
}

void ExcavatorController::FixTag() {
  if (GameObject* bucket = excavatorBucket.get()) bucket->setTag(claw::kExcavatorBucket);
}

void ExcavatorController::Inititate() { initiateMachine(rendererArrow.get()); }

// The load ends up under excavatorBucket itself, even if the collider that touched it sits on
// another object of the machine.
void ExcavatorController::ObjectPicked(CS_Pickable& cranePickable) {
  CS_Controller::ObjectPicked(cranePickable);
  snapOntoClaw(cranePickable, excavatorBucket.get());
}

void ExcavatorController::ObjectDropped(CS_Pickable& cranePickable) {
  CS_Controller::ObjectDropped(cranePickable);
  // The tag returns 1 second after the drop, so a bucket that its load had untagged takes up
  // nothing in between. If the tag was never removed, setting it again changes nothing.
  invoke("FixTag", claw::kRetagDelay);
}

}  // namespace at
