#pragma once
// The on-screen driving controls: hold-to-drive buttons for throttle, brake,
// left, right and handbrake, a steering wheel to turn with a finger, and tilt
// steering. Which way steering comes in is the shared control scheme
// (VehicleSettings): the steering wheel, the left / right buttons (touch
// screen) or the device's tilt (gyro). The controls of the other schemes are
// hidden. A disabled component reads as no input.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvent.h"

namespace at {

// A wheel turned by dragging round its centre; it springs back to the
// middle when let go. Its value runs from -1 (full left) to 1 (full right).
class SteeringWheelControl : public Component,
                             public PointerDownHandler,
                             public PointerUpHandler,
                             public DragHandler {
  AT_COMPONENT(SteeringWheelControl, Component)
 public:
  static void describe(Type<SteeringWheelControl>& t);

  float maximumAngle = 270.0f;  // degrees of wheel turn for full lock
  float returnSpeed = 400.0f;   // degrees per second back to the middle

  float value() const { return maximumAngle > 0.0f ? angle_ / maximumAngle : 0.0f; }
  float angle() const { return angle_; }
  bool held() const { return held_; }
  // Code and scripts turn it like a finger would.
  void press() { held_ = true; }
  void release() { held_ = false; }
  void turnTo(float degrees);

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  bool dragsAtOnce() const override { return true; }
  void update() override;
  void onDisable() override;

 private:
  float pointerAngle(Vec2 screen) const;
  void applyVisual();

  float angle_ = 0.0f;  // positive clockwise (to the right)
  float lastPointer_ = 0.0f;
  bool held_ = false;
};

class MobileInputButtons : public Component {
  AT_COMPONENT(MobileInputButtons, Component)
 public:
  static void describe(Type<MobileInputButtons>& t);

  Ref<Button> gasButton;
  Ref<Button> brakeButton;
  Ref<Button> leftButton;
  Ref<Button> rightButton;
  Ref<Button> handbrakeButton;
  Ref<SteeringWheelControl> steeringWheel;
  // How fast button steering reaches full lock and comes back, per second.
  float buttonSteerSpeed = 3.0f;

  float throttleInput() const { return active() ? throttle_ : 0.0f; }
  float brakeInput() const { return active() ? brake_ : 0.0f; }
  float steerInput() const { return active() ? steer_ : 0.0f; }
  float handbrakeInput() const { return active() ? handbrake_ : 0.0f; }

  // Shows or hides the steering-wheel control (it still counts only in the
  // steering-wheel scheme).
  void setSteeringWheelVisible(bool visible);
  void showSteeringWheel() { setSteeringWheelVisible(true); }
  void hideSteeringWheel() { setSteeringWheelVisible(false); }

  // Steering from a sideways tilt in g, with the shared neutral zone.
  static float tiltSteer(float sidewaysG);

  void update() override;
  void onDisable() override;

 private:
  bool active() const { return isActiveAndEnabled(); }
  void showSchemeControls();

  float throttle_ = 0.0f;
  float brake_ = 0.0f;
  float steer_ = 0.0f;
  float handbrake_ = 0.0f;
  bool wheelHidden_ = false;
};

}  // namespace at
