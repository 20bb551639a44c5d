#pragma once
// The player's driving inputs, read the same way for everything the player
// steers (vehicles, the dog): the arrows (or WASD) and space on the keyboard, the game
// pad's triggers, stick and A button, and the on-screen controls of the
// chosen scheme (buttons, steering wheel or tilt). Each source adds to the
// others; steering is clamped to -1..1.
#include "platform/engine/Object.h"

namespace at {

class MobileInputButtons;

struct DriverInputs {
  float throttle = 0.0f;  // 0..1
  float brake = 0.0f;     // 0..1
  float steer = 0.0f;     // -1 (left) .. 1 (right)
  float handbrake = 0.0f;
};

// Reads the inputs of this step. `controls` names the on-screen controls;
// while it is empty the scene is searched for them now and then (every
// `lookEvery` calls, counted in `lookIn`), not on every step.
DriverInputs readDriverInputs(Ref<MobileInputButtons>& controls, int& lookIn, int lookEvery = 50);

}  // namespace at
