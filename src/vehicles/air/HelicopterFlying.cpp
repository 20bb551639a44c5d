/*
 * Moves a helicopter by two flags, read each physics step, that stay set until changed.
 */
#include "vehicles/air/HelicopterFlying.h"

#include "platform/engine/Engine.h"

namespace at {

AT_REGISTER(HelicopterFlying)

void HelicopterFlying::describe(Type<HelicopterFlying>& t) {
  t.field("flyingup", &HelicopterFlying::flyingup)
      .field("flyingdown", &HelicopterFlying::flyingdown)
      .op("setFlyingUp", &HelicopterFlying::setFlyingUp)
      .op("setFlyingDown", &HelicopterFlying::setFlyingDown);
}

// up() follows the helicopter's tilt, so a banked one also drifts sideways as it climbs or
// descends.
void HelicopterFlying::fixedUpdate() {
  const float dt = Time::deltaTime();
  Transform& t = transform();
  if (flyingup) t.setPosition(t.position() + t.up() * (kClimbSpeed * dt));
  if (flyingdown) t.setPosition(t.position() - t.up() * (kDescentSpeed * dt));
}

}  // namespace at
