/*
 * Moves an object along a sine of game time. Each update computes the position afresh from
 * startPos, so no error builds up and local position changes made elsewhere are overwritten.
 */
#include "world/actors/BackAndForth.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace at {

AT_REGISTER(BackAndForth)

void BackAndForth::describe(Type<BackAndForth>& t) {
  t.field("delta", &BackAndForth::delta)
      .range(-1000, 1000)
      .field("speed", &BackAndForth::speed)
      .range(-1000, 1000)
      .field("x", &BackAndForth::x)
      .range(-1000, 1000)
      .field("y", &BackAndForth::y)
      .range(-1000, 1000)
      .field("z", &BackAndForth::z)
      .range(-1000, 1000)
      .field("startPos", &BackAndForth::startPos)
      .field("sinValue", &BackAndForth::sinValue);
}

void BackAndForth::start() { startPos = transform().localPosition(); }

void BackAndForth::update() {
  // With speed 2 and delta 1.5, the sine first reaches 1 at about 0.785 s, 1.5 units out on an
  // axis of weight 1.
  const float s = static_cast<float>(std::sin(Time::time() * static_cast<double>(speed)));
  sinValue = s;
  const Vec3 weights(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  transform().setLocalPosition(startPos + weights * s * delta);
}

}  // namespace at
