/*
 * Turns finger drags, held buttons and device tilt into throttle, brake, steering and handbrake
 * values. The wheel control keeps its own angle, which drags change and update() winds back to
 * zero while nobody holds it. Each frame the button component shows or hides the steering controls
 * for the shared scheme, then samples them into cached values, so readers get the sample of the
 * last update. Steering has one source at a time, picked by that same scheme.
 */
#include "platform/vehicle/MobileInputButtons.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehicleSettings.h"

namespace at {

AT_REGISTER(SteeringWheelControl)
AT_REGISTER(MobileInputButtons)

void SteeringWheelControl::describe(Type<SteeringWheelControl>& t) {
  t.field("maximumAngle", &SteeringWheelControl::maximumAngle)
      .field("returnSpeed", &SteeringWheelControl::returnSpeed)
      .op("press", &SteeringWheelControl::press)
      .op("release", &SteeringWheelControl::release)
      .op("turnTo", &SteeringWheelControl::turnTo);
}

void SteeringWheelControl::turnTo(float degrees) {
  // The clamp keeps value() within -1 to 1: with a limit of 270, a request for 300 stores 270 and
  // reads as full lock.
  angle_ = std::clamp(degrees, -maximumAngle, maximumAngle);
  applyVisual();
}

float SteeringWheelControl::pointerAngle(Vec2 screen) const {
  const Vec3 p = transform().position();
  Vec2 centre(p.x, p.y);
  // With a RectTransform the middle of its screen rectangle counts; otherwise the object's
  // position is used as screen coordinates.
  if (auto* rect = getComponent<RectTransform>()) centre = rect->screenRect().center();
  Vec2 d = screen - centre;
  return glm::degrees(std::atan2(d.y, d.x));
}

void SteeringWheelControl::onPointerDown(const PointerEvent& e) {
  held_ = true;
  // Only the starting angle is noted, so the wheel does not jump to the finger; later drags add
  // differences.
  lastPointer_ = pointerAngle(e.position);
}

void SteeringWheelControl::onPointerUp(const PointerEvent&) { held_ = false; }

void SteeringWheelControl::onDrag(const PointerEvent& e) {
  if (!held_) return;
  float now = pointerAngle(e.position);
  // Screen angles grow anticlockwise; the wheel turns right clockwise.
  float delta = wrapAngle(now - lastPointer_);
  // Moving the reference on with each event lets the wheel be wound past half a turn, up to
  // maximumAngle.
  lastPointer_ = now;
  // A finger going from 90 to 60 degrees gives a delta of -30, which adds 30 to angle_, a turn to
  // the right.
  turnTo(angle_ - delta);
}

void SteeringWheelControl::update() {
  if (held_) return;
  // Unscaled time lets the wheel spring back at the same rate when game time is slowed. At 400
  // degrees per second, 270 degrees take about 0.68 seconds.
  angle_ = moveTowards(angle_, 0.0f, returnSpeed * Time::unscaledDeltaTime());
  applyVisual();
}

void SteeringWheelControl::onDisable() {
  // If the hold stayed set, update() would not centre the wheel after the control is enabled
  // again.
  held_ = false;
  angle_ = 0.0f;
  applyVisual();
}

// Rotation about +z runs anticlockwise for positive angles, while angle_ is positive clockwise,
// hence the minus sign.
void SteeringWheelControl::applyVisual() { transform().setLocalRotation(angleAxis(-angle_, Vec3(0, 0, 1))); }

void MobileInputButtons::describe(Type<MobileInputButtons>& t) {
  t.field("gasButton", &MobileInputButtons::gasButton)
      .field("brakeButton", &MobileInputButtons::brakeButton)
      .field("leftButton", &MobileInputButtons::leftButton)
      .field("rightButton", &MobileInputButtons::rightButton)
      .field("handbrakeButton", &MobileInputButtons::handbrakeButton)
      .field("steeringWheel", &MobileInputButtons::steeringWheel)
      .field("buttonSteerSpeed", &MobileInputButtons::buttonSteerSpeed)
      .op("setSteeringWheelVisible", &MobileInputButtons::setSteeringWheelVisible)
      .op("showSteeringWheel", &MobileInputButtons::showSteeringWheel)
      .op("hideSteeringWheel", &MobileInputButtons::hideSteeringWheel);
}

float MobileInputButtons::tiltSteer(float sidewaysG) {
  const auto& s = VehicleSettings::shared();
  float magnitude = std::abs(sidewaysG);
  if (magnitude <= s.tiltNeutralZone) return 0.0f;
  // The floor avoids dividing by zero when full tilt is not above the neutral zone. With a zone of
  // 0.1 and full tilt at 0.5, a tilt of 0.3 gives 0.2 / 0.4 = 0.5.
  float span = std::max(s.fullTilt - s.tiltNeutralZone, 1e-3f);
  return std::copysign(std::min((magnitude - s.tiltNeutralZone) / span, 1.0f), sidewaysG);
}

void MobileInputButtons::setSteeringWheelVisible(bool visible) {
  wheelHidden_ = !visible;
  showSchemeControls();
}

void MobileInputButtons::showSchemeControls() {
  const MobileControlScheme scheme = VehicleSettings::shared().mobileControlScheme;
  if (steeringWheel) {
    // The hide request has its own flag because update() comes through here every frame and would
    // otherwise show the wheel again.
    steeringWheel->gameObject().setActive(scheme == MobileControlScheme::SteeringWheel && !wheelHidden_);
  }
  const bool buttons = scheme == MobileControlScheme::TouchScreen;
  if (leftButton) leftButton->gameObject().setActive(buttons);
  if (rightButton) rightButton->gameObject().setActive(buttons);
}

void MobileInputButtons::update() {
  showSchemeControls();
  // A button that is unset, disabled or hidden counts as released, whatever its own held state
  // says.
  auto held = [](const Ref<Button>& b) { return b && b->isActiveAndEnabled() && b->held(); };
  throttle_ = held(gasButton) ? 1.0f : 0.0f;
  brake_ = held(brakeButton) ? 1.0f : 0.0f;
  handbrake_ = held(handbrakeButton) ? 1.0f : 0.0f;
  switch (VehicleSettings::shared().mobileControlScheme) {
    case MobileControlScheme::SteeringWheel:
      steer_ = steeringWheel && steeringWheel->isActiveAndEnabled() ? steeringWheel->value() : 0.0f;
      break;
    case MobileControlScheme::TouchScreen: {
      // Left and right pressed together cancel out to a target of 0.
      float target = (held(rightButton) ? 1.0f : 0.0f) - (held(leftButton) ? 1.0f : 0.0f);
      // At the default speed of 3, going from the middle to full lock takes a third of a second.
      steer_ = moveTowards(steer_, target, buttonSteerSpeed * Time::unscaledDeltaTime());
      break;
    }
    case MobileControlScheme::Gyro:
      steer_ = tiltSteer(input().acceleration().x);
      break;
  }
}

// Clearing the cache keeps old values from being read between enabling the component again and its
// next update().
void MobileInputButtons::onDisable() { throttle_ = brake_ = steer_ = handbrake_ = 0.0f; }

}  // namespace at
