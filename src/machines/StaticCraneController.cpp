/*
 * Moves the crane's parts by small steps, each one button's motion over one frame time.
 * startOperation stores the held button, and update passes it to step on each frame until the
 * button is released. The slight moves and the reset sequence call step directly, so they keep the
 * same limits but depend neither on isInitiated nor on the held button. Inititate lets held
 * buttons act and raises the camera's priority; CompleteTask reverses both.
 */
#include "machines/StaticCraneController.h"

#include "machines/ClawTags.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Provider.h"

namespace at {

Ref<StaticCraneController> StaticCraneController::instance;

AT_REGISTER(StaticCraneController)

void StaticCraneController::describe(Type<StaticCraneController>& t) {
  t.field("rotationBody", &StaticCraneController::rotationBody)
      .field("slidingBody", &StaticCraneController::slidingBody)
      .field("rope", &StaticCraneController::rope)
      .field("hook", &StaticCraneController::hook)
      .field("rotationSpeed", &StaticCraneController::rotationSpeed)
      .field("slidingSpeed", &StaticCraneController::slidingSpeed)
      .field("ropeMovementSpeed", &StaticCraneController::ropeMovementSpeed)
      .field("slidingBodyFarLimit", &StaticCraneController::slidingBodyFarLimit)
      .field("slidingBodyNearLimit", &StaticCraneController::slidingBodyNearLimit)
      .field("ropeUpLimit", &StaticCraneController::ropeUpLimit)
      .field("ropeDownLimit", &StaticCraneController::ropeDownLimit)
      .field("toUseCamera", &StaticCraneController::toUseCamera)
      .field("rendererArrow", &StaticCraneController::rendererArrow)
      .field("playerNeedsSomething", &StaticCraneController::playerNeedsSomething)
      .field("pressedValue", &StaticCraneController::pressedValue)
      .field("instance", &StaticCraneController::instance)
      .op("startOperation", &StaticCraneController::startOperation)
      .op("stopOperation", &StaticCraneController::stopOperation)
      .op("releaseButton", &StaticCraneController::releaseButton)
      .op("resetCrane", &StaticCraneController::resetCrane)
      .op("resetCraneLoop", &StaticCraneController::resetCraneLoop)
      .op("RopeUpSlight", &StaticCraneController::RopeUpSlight)
      .op("RopeDownSlight", &StaticCraneController::RopeDownSlight)
      .op("SlidingNearSlight", &StaticCraneController::SlidingNearSlight)
      .op("RopeFarSlight", &StaticCraneController::RopeFarSlight);
}

void StaticCraneController::awake() {
  instance = this;
  provide<PortCraneControls>(*this);
}

void StaticCraneController::startOperation(int value) {
  // A new press replaces the one before it, so one button acts at a time; releaseButton compares
  // against this value.
  pressedValue = value;
  playerNeedsSomething = true;
}

void StaticCraneController::stopOperation() {
  playerNeedsSomething = false;
  pressedValue = Button::None;
}

void StaticCraneController::update() {
  // startOperation does not test isInitiated, so the test belongs here: a button held before
  // Inititate moves nothing until then.
  if (isInitiated && playerNeedsSomething) step(pressedValue, Time::deltaTime());
}

// The result tells steps and resetCraneLoop when a part has reached its limit. Turning has no
// limit, so it reports true each time.
bool StaticCraneController::step(int button, float dt) {
  switch (button) {
    case Button::TurnLeft:
      rotationBody->transform().rotate(Vec3(0, 0, rotationSpeed * dt));
      return true;
    case Button::TurnRight:
      rotationBody->transform().rotate(Vec3(0, 0, -rotationSpeed * dt));
      return true;
    case Button::TrolleyOut:
    case Button::TrolleyIn: {
      const bool out = button == Button::TrolleyOut;
      Transform& t = slidingBody->transform();
      Vec3 p = t.localPosition();
      // The position is tested before the move, so the last step may end slightly past the limit:
      // at speed 2 and dt 0.02, a trolley at 4.99 with a far limit of 5 stops at 5.03. The negated
      // comparisons also refuse the step when a value is NaN.
      if (out ? !(p.z < slidingBodyFarLimit) : !(p.z > slidingBodyNearLimit)) return false;
      p.z += (out ? slidingSpeed : -slidingSpeed) * dt;
      t.setLocalPosition(p);
      return true;
    }
    case Button::HookUp:
    case Button::HookDown: {
      const bool up = button == Button::HookUp;
      Transform& t = rope->transform();
      Vec3 s = t.localScale();
      // The scale is the rope's length, so lifting shrinks it and ropeUpLimit is the smaller of
      // the two limits.
      if (up ? !(s.y > ropeUpLimit) : !(s.y < ropeDownLimit)) return false;
      s.y += (up ? -ropeMovementSpeed : ropeMovementSpeed) * dt;
      t.setLocalScale(s);
      return true;
    }
    default:
      return false;
  }
}

void StaticCraneController::steps(int button, int count) {
  // The current frame time serves for all the steps, so the whole move happens within one frame:
  // 100 steps at dt 0.02 and speed 0.5 cover up to 1 unit.
  float dt = Time::deltaTime();
  for (int i = 0; i < count; ++i)
    if (!step(button, dt)) break;  // at its limit: the remaining steps would all be refused
}

void StaticCraneController::RopeUpSlight() { steps(Button::HookUp, 3); }
void StaticCraneController::RopeDownSlight() { steps(Button::HookDown, 3); }
void StaticCraneController::SlidingNearSlight() { steps(Button::TrolleyIn, 100); }
void StaticCraneController::RopeFarSlight() { steps(Button::TrolleyOut, 3); }

void StaticCraneController::resetCrane() { startSequence(resetCraneLoop(), "resetCraneLoop"); }

// Brings the trolley all the way in and the hook all the way up, a frame's
// worth at a time; the superstructure stays where it points.
Task StaticCraneController::resetCraneLoop() {
  bool trolleyDone = false;
  bool ropeDone = false;
  for (;;) {
    // Read again on each pass, because the frame time changes while the sequence runs.
    float dt = Time::deltaTime();
    // Both parts are stepped on each pass. The one that finishes first is simply refused from then
    // on, and its flag keeps it counted as done while the other still moves.
    if (!step(Button::TrolleyIn, dt)) trolleyDone = true;
    if (!step(Button::HookUp, dt)) ropeDone = true;
    if (trolleyDone && ropeDone) break;
    co_await NextFrame();
  }
  co_await NextFrame();
}

void StaticCraneController::Inititate() {
  CS_Controller::Inititate();
  isInitiated = true;
  toUseCamera->setPriority(kLiveCameraPriority);
  if (toPickup && rendererArrow) rendererArrow->ChangeTarget(toPickup->transform());
}

void StaticCraneController::CompleteTask() {
  CS_Controller::CompleteTask();
  isInitiated = false;
  toUseCamera->setPriority(0);
}

void StaticCraneController::ObjectDropped(CS_Pickable& cranePickable) {
  CS_Controller::ObjectDropped(cranePickable);
  // Comes after the base class's handling, so the tag written here is the one that stands.
  hook->setTag(claw::kCraneHook);
}

}  // namespace at
