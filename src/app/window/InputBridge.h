#pragma once
// Hands the window's input to the engine's input service: keys by name,
// the mouse as the primary pointer, every touch by finger, the gamepad, the
// tilt, and the drawable size (positions flipped to the service's
// bottom-left origin).
//
// Without an accelerometer the tilt is made up from the steering a desk has:
// the left and right arrows and the pad's left stick lean the
// "phone" up to 30 degrees, so the tilt control scheme can be played too.
#include "platform/engine/Math.h"
#include "platform/render/InputEvent.h"

namespace at {

class Engine;
class Input;

class InputBridge {
 public:
  explicit InputBridge(Engine& engine, bool tiltSensor = false);

  void feed(const gfx::InputEvent& e, glm::ivec2 drawableSize);
  // Before each engine frame: the screen size and the made-up tilt.
  void beginFrame(glm::ivec2 drawableSize);
  void setScreenSize(glm::ivec2 drawableSize);
  // The tilt made up from keys and stick (x to the right, in g).
  Vec3 simulatedTilt() const;
  // Focus went away: nothing stays held.
  void releaseAll();

 private:
  Input& input_;
  int pads_ = 0;
  bool sensor_;
  bool left_ = false, right_ = false;
  float stickX_ = 0;
};

}  // namespace at
