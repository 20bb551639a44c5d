#pragma once
// A scenery helicopter that climbs (3 units a second along its own up axis)
// while `flyingup` is set and descends (2 a second) while `flyingdown` is;
// with both set it climbs 1 a second. The scene sets the flags, through its
// animation's events (setFlyingUp, setFlyingDown); where it flies to is the
// scene's too (a path follower above it).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class HelicopterFlying : public Component {
  AT_COMPONENT(HelicopterFlying, Component)
 public:
  static void describe(Type<HelicopterFlying>& t);

  bool flyingup = false;
  bool flyingdown = false;

  static constexpr float kClimbSpeed = 3;
  static constexpr float kDescentSpeed = 2;

  void setFlyingUp(bool on) { flyingup = on; }
  void setFlyingDown(bool on) { flyingdown = on; }
  void fixedUpdate() override;
};

}  // namespace at
