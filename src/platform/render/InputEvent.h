#pragma once
// Input as the window delivers it, free of SDL types: keys by physical
// position, pointer positions in drawable pixels (origin top left), touches
// by finger id, gamepad buttons and axes by name.
#include "platform/render/Glm.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace at::gfx {

enum class Key : std::uint16_t {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Enter,
  Escape,
  Backspace,
  Tab,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  PageUp,
  PageDown,
  Home,
  End,
  Insert,
  Delete,
  Minus,
  Equals,
  Comma,
  Period,
  Slash,
  Count
};

// "A", "Space", "F11", "LeftShift"...
std::string_view keyName(Key k);
Key keyFromName(std::string_view name);

enum class GamepadButton : std::uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

std::string_view gamepadButtonName(GamepadButton b);
std::string_view gamepadAxisName(GamepadAxis a);

enum class MouseButton : std::uint8_t { Left, Middle, Right, Other };

struct InputEvent {
  enum class Type : std::uint8_t {
    KeyDown,
    KeyUp,
    Text,  // typed characters (UTF-8) while text input is on
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,  // delta in `value2` (x: horizontal, y: vertical, notches)
    TouchDown,
    TouchMove,
    TouchUp,
    GamepadAdded,
    GamepadRemoved,
    GamepadDown,
    GamepadUp,
    GamepadAxisMotion,  // value in `value` (-1..1, triggers 0..1)
    Tilt,               // the device's acceleration in g in `vector` (x right, y up, z out of the screen)
    Resized,            // new drawable size in `size`
    FocusLost,
    FocusGained,
    Quit,
  };
  Type type = Type::Quit;
  Key key = Key::Unknown;
  bool repeat = false;  // key held down
  MouseButton mouseButton = MouseButton::Left;
  glm::vec2 position{0.0f};  // pointer or touch, drawable pixels
  glm::vec2 value2{0.0f};    // wheel delta
  std::int64_t id = 0;       // finger id or gamepad instance id
  GamepadButton gamepadButton = GamepadButton::A;
  GamepadAxis gamepadAxis = GamepadAxis::LeftX;
  float value = 0.0f;
  glm::ivec2 size{0};
  glm::vec3 vector{0.0f};
  std::string text;
};

}  // namespace at::gfx
