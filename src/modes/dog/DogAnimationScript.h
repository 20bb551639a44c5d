#pragma once
// Drives the dog's running animation from its speed: every frame the
// animator's float "speed" moves smoothly towards the body's speed in metres
// per second divided by 5, so that a dog running at 5 m/s drives it towards
// 1 and starts and stops blend over about a fifth of a second.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Animator;
class Rigidbody;

class DogAnimationScript : public Component {
  AT_COMPONENT(DogAnimationScript, Component)
 public:
  static void describe(Type<DogAnimationScript>& t);

  Ref<Rigidbody> rgd;
  Ref<Animator> dogAnim;  // taken from the same object at start
  float anim_speed = 0;   // the smoothed value sent to the animator

  static constexpr float kFullSpeed = 5.0f;  // m/s at which "speed" reads 1
  static constexpr float kResponse = 5.0f;   // per second

  // The next smoothed value after `dt` seconds at `metresPerSecond`.
  static float smoothed(float current, float metresPerSecond, float dt);

  void start() override;
  void update() override;
};

}  // namespace at
