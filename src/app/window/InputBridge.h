#pragma once
// Hands the window's input to the engine's input service: keys by name,
// the mouse as the primary pointer, every touch by finger, the gamepad, and
// the drawable size (positions flipped to the service's bottom-left origin).
#include "platform/render/InputEvent.h"

namespace at {

class Engine;
class Input;

class InputBridge {
 public:
  explicit InputBridge(Engine& engine);

  void feed(const gfx::InputEvent& e, glm::ivec2 drawableSize);
  // Before each engine frame: keeps the screen size current.
  void setScreenSize(glm::ivec2 drawableSize);
  // Focus went away: nothing stays held.
  void releaseAll();

 private:
  Input& input_;
  int pads_ = 0;
};

}  // namespace at
