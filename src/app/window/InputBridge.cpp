/*
 * Translates window events into calls on the engine's input service. feed() passes events on as
 * they arrive and also remembers the arrow keys and the stick; beginFrame() turns that memory into
 * a tilt, unless a real sensor is in use. Key state is thus kept twice, here and in the service,
 * and releaseAll() must clear both.
 */
#include "app/window/InputBridge.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"

namespace at {

namespace {
constexpr float kFullSteerTilt = 0.5f;  // sin 30 degrees
}

InputBridge::InputBridge(Engine& engine, bool tiltSensor) : input_(Input::of(engine)), sensor_(tiltSensor) {}

void InputBridge::setScreenSize(glm::ivec2 size) { input_.setScreenSize(size.x, size.y); }

// Both arrows held cancel out, and keys plus stick are clamped to one full lean. Full right gives
// x = 0.5 and z = -sqrt(0.75), about -0.87, so the vector keeps length 1.
Vec3 InputBridge::simulatedTilt() const {
  const float keys = static_cast<float>(right_ - left_);
  const float x = std::clamp(keys + stickX_, -1.0f, 1.0f) * kFullSteerTilt;
  // Held flat, face up, leaning to the side.
  return {x, 0.0f, -std::sqrt(1.0f - x * x)};
}

void InputBridge::beginFrame(glm::ivec2 size) {
  setScreenSize(size);
  // With a sensor this is skipped, as it would overwrite the measured tilt every frame.
  if (!sensor_) input_.setAcceleration(simulatedTilt());
}

void InputBridge::releaseAll() {
  input_.releaseAll();
  // Without this the made-up tilt would go on leaning after focus is lost, since the key-up may
  // not arrive.
  left_ = right_ = false;
  stickX_ = 0;
}

// `size` must be in the same units as the event's positions, as y is flipped against it: at height
// 720, y = 100 becomes 620.
void InputBridge::feed(const gfx::InputEvent& e, glm::ivec2 size) {
  using T = gfx::InputEvent::Type;
  // The window counts from the top left, the input service from the bottom left.
  const Vec2 p(e.position.x, static_cast<float>(size.y) - e.position.y);
  auto button = [&] {
    switch (e.mouseButton) {
      case gfx::MouseButton::Left:
        return 0;
      case gfx::MouseButton::Right:
        return 1;
      case gfx::MouseButton::Middle:
        return 2;
      default:
        return -1;
    }
  };
  // Only notes the arrows for the tilt; the switch below still passes the same event on as a key.
  if (e.type == T::KeyDown || e.type == T::KeyUp) {
    const bool down = e.type == T::KeyDown;
    if (e.key == gfx::Key::Left) left_ = down;
    if (e.key == gfx::Key::Right) right_ = down;
  }
  if (e.type == T::GamepadAxisMotion && e.gamepadAxis == gfx::GamepadAxis::LeftX) stickX_ = e.value;
  switch (e.type) {
    case T::KeyDown:
      // Auto-repeat is dropped, so holding a key feeds one press.
      if (!e.repeat) input_.setKey(gfx::keyName(e.key), true);
      break;
    case T::KeyUp:
      input_.setKey(gfx::keyName(e.key), false);
      break;
    case T::MouseMove:
      input_.pointerMove(p);
      break;
    case T::MouseDown:
      // Buttons other than the three mapped ones give -1 and are ignored.
      if (button() >= 0) input_.pointerDown(p, button());
      break;
    case T::MouseUp:
      if (button() >= 0) input_.pointerUp(p, button());
      break;
    case T::MouseWheel:
      input_.scroll({e.value2.x, e.value2.y});
      break;
    case T::TouchDown:
      input_.touchDown(static_cast<int>(e.id), p);
      break;
    case T::TouchMove:
      input_.touchMove(static_cast<int>(e.id), p);
      break;
    case T::TouchUp:
      input_.touchUp(static_cast<int>(e.id), p);
      break;
    case T::GamepadAdded:
      ++pads_;
      input_.setGamepadConnected(true);
      break;
    case T::GamepadRemoved:
      // Pads are counted so that removing one of two still reports a gamepad; the count stops at 0
      // if a removal comes without an addition.
      pads_ = pads_ > 0 ? pads_ - 1 : 0;
      input_.setGamepadConnected(pads_ > 0);
      break;
    case T::GamepadDown:
    case T::GamepadUp:
      input_.setGamepadButton(gfx::gamepadButtonName(e.gamepadButton), e.type == T::GamepadDown);
      break;
    case T::GamepadAxisMotion:
      input_.setGamepadAxis(gfx::gamepadAxisName(e.gamepadAxis), e.value);
      break;
    case T::Tilt:
      // The first real reading switches the made-up tilt off from then on; nothing here switches
      // it back.
      sensor_ = true;
      input_.setAcceleration(e.vector);
      break;
    case T::Resized:
      input_.setScreenSize(e.size.x, e.size.y);
      break;
    default:
      break;
  }
}

}  // namespace at
