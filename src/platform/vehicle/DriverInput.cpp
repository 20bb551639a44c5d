/*
 * Merges the keyboard, the pad and the on-screen controls into one set of driving inputs. The
 * pedals and the handbrake take the strongest source, while steering is summed and clamped at the
 * end, so opposite keys cancel out. The caller owns the found controls and the search countdown
 * and must pass the same ones on each call.
 */
#include "platform/vehicle/DriverInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/vehicle/MobileInputButtons.h"
#include "platform/vehicle/VehicleSettings.h"

namespace at {

namespace {
// The pad's stick reads as centred inside this.
constexpr float kStickDeadZone = 0.15f;
}  // namespace

DriverInputs readDriverInputs(Ref<MobileInputButtons>& controls, int& lookIn, int lookEvery) {
  DriverInputs d;
  // This switch turns off the pad as well; the on-screen controls are still read below.
  if (VehicleSettings::shared().keyboardEnabled) {
    const Input& in = input();
    // The arrows or WASD (the weather keys on D and the other letters are
    // developer shortcuts, off unless asked for).
    if (in.isKey("up") || in.isKey("w")) d.throttle = 1.0f;
    if (in.isKey("down") || in.isKey("s")) d.brake = 1.0f;
    if (in.isKey("right") || in.isKey("d")) d.steer += 1.0f;
    if (in.isKey("left") || in.isKey("a")) d.steer -= 1.0f;
    if (in.isKey("space")) d.handbrake = 1.0f;
    if (in.gamepadConnected()) {
      d.throttle = std::max(d.throttle, in.gamepadAxis("righttrigger"));
      d.brake = std::max(d.brake, in.gamepadAxis("lefttrigger"));
      float stick = in.gamepadAxis("leftx");
      if (std::abs(stick) > kStickDeadZone) d.steer += stick;
      if (in.gamepadButton("a")) d.handbrake = 1.0f;
    }
  }
  // The countdown moves only while controls is empty. From a lookIn of 0 the first call searches,
  // and with a lookEvery of 50 a failed search is repeated 50 calls later.
  if (!controls && --lookIn <= 0) {
    lookIn = lookEvery;
    controls = engine().findObjectOfType<MobileInputButtons>();
  }
  if (MobileInputButtons* m = controls.get()) {
    d.throttle = std::max(d.throttle, m->throttleInput());
    d.brake = std::max(d.brake, m->brakeInput());
    d.steer += m->steerInput();
    d.handbrake = std::max(d.handbrake, m->handbrakeInput());
  }
  d.steer = std::clamp(d.steer, -1.0f, 1.0f);
  return d;
}

}  // namespace at
