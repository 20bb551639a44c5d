/*
 * Moves the rig along a sine of game time around a stored rest position, which is taken on
 * activation and restored on switching off.
 */
#include "modes/carwash/waterspayMovement.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace at {

AT_REGISTER(waterspayMovement)

void waterspayMovement::describe(Type<waterspayMovement>& t) {
  using C = waterspayMovement;
  t.field("delta", &C::delta)
      .range(0.0f, 100.0f)
      .field("speed", &C::speed)
      .range(-100.0f, 100.0f)
      .field("x", &C::x)
      .range(-10, 10)
      .field("y", &C::y)
      .range(-10, 10)
      .field("z", &C::z)
      .range(-10, 10)
      .field("startPos", &C::startPos)
      .field("sinValue", &C::sinValue)
      .op("setTimeScale", &C::setTimeScale);
}

void waterspayMovement::start() { startPos = transform().localPosition(); }

void waterspayMovement::onEnable() { startPos = transform().localPosition(); }

void waterspayMovement::onDisable() {
  // Before start has run, the position is left alone.
  if (started()) transform().setLocalPosition(startPos);
}

void waterspayMovement::update() {
  // With speed 2 a full swing takes about 3.14 s of game time, so it slows with the time scale.
  const float s = std::sin(static_cast<float>(engine().time().time) * speed);
  sinValue = s;
  transform().setLocalPosition(
      startPos + Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) * s * delta);
}

void waterspayMovement::setTimeScale() { engine().setTimeScale(kFrozenTimeScale); }

}  // namespace at
