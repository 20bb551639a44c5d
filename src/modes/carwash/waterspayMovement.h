#pragma once
// Swings the jet rig back and forth along its local axes while it sprays:
// local position = rest position + (x, y, z) * sin(game time * speed) * delta.
// The rest position is read at start and on each activation; switching the
// swing off puts the rig back there, so that the next car's swing starts
// from the same place rather than from wherever the last one stopped.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class waterspayMovement : public Component {
  AT_COMPONENT(waterspayMovement, Component)
 public:
  static void describe(Type<waterspayMovement>& t);

  float delta = 1.5f;  // amplitude, metres
  float speed = 2.0f;  // radians per second
  int x = 0, y = 0, z = 0;
  Vec3 startPos{0.0f};
  float sinValue = 0.0f;

  // Freezes the game (the time scale nearly 0).
  void setTimeScale();

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  static constexpr float kFrozenTimeScale = 0.00001f;
};

}  // namespace at
