/*
 * Moves or turns props by writing their transform, mostly once per frame. The ping-pong movers
 * compute an absolute position from game time, so they override whatever else placed the object on
 * the axes they write. The spins add a fixed angle to the current rotation on each update, and the
 * height adjuster acts once, after a delay.
 */
#include "effects/Motions.h"

#include "platform/engine/Time.h"

namespace at {

AT_REGISTER(MathScript)
AT_REGISTER(UpDownMovements)
AT_REGISTER(zerpos)
AT_REGISTER(RotattionScript)
AT_REGISTER(RotateItAll)
AT_REGISTER(TransformAdjuster)

namespace {
constexpr float kLimit = 1e6f;  // speeds, sizes and heights beyond this are content mistakes
}

void MathScript::describe(Type<MathScript>& t) {
  t.field("speed", &MathScript::speed)
      .range(-kLimit, kLimit)
      .field("magnitude", &MathScript::magnitude)
      .range(-kLimit, kLimit)
      .field("PingPongg", &MathScript::PingPongg);
}

void MathScript::update() {
  // With speed 2 and magnitude 5, game time 3 gives pingPong(6, 5), which is 4 on the way back.
  const float along = pingPong(static_cast<float>(Time::time()) * speed, magnitude);
  transform().setPosition(Vec3(along, 0, 0));
}

void UpDownMovements::describe(Type<UpDownMovements>&) {}

void UpDownMovements::update() {
  // Reading the position first keeps x and z. A full cycle takes six seconds: at time 4 the height
  // is 2.
  Vec3 p = transform().position();
  p.y = pingPong(static_cast<float>(Time::time()), 3);
  transform().setPosition(p);
}

void zerpos::describe(Type<zerpos>&) {}

void zerpos::update() { transform().setPosition(Vec3(0.0f)); }

void RotattionScript::describe(Type<RotattionScript>&) {}

// The angle is not scaled by frame time, so a full turn takes 360 updates.
void RotattionScript::update() { transform().rotate(Vec3(0, 1, 0), 1.0f); }

void RotateItAll::describe(Type<RotateItAll>& t) {
  t.field("x", &RotateItAll::x)
      .range(-kLimit, kLimit)
      .field("y", &RotateItAll::y)
      .range(-kLimit, kLimit)
      .field("z", &RotateItAll::z)
      .range(-kLimit, kLimit)
      .field("speed", &RotateItAll::speed)
      .range(-kLimit, kLimit);
}

void RotateItAll::update() { transform().rotate(Vec3(speed * x, speed * y, speed * z)); }

void TransformAdjuster::describe(Type<TransformAdjuster>& t) {
  t.field("x", &TransformAdjuster::x)
      .range(-kLimit, kLimit)
      .field("y", &TransformAdjuster::y)
      .range(-kLimit, kLimit)
      .field("z", &TransformAdjuster::z)
      .range(-kLimit, kLimit)
      .op("AdjustPosition", &TransformAdjuster::AdjustPosition)
      .op("LateCall", &TransformAdjuster::LateCall);
}

void TransformAdjuster::AdjustPosition() { invoke("LateCall", 0.5); }

void TransformAdjuster::LateCall() {
  // Position and y are read when the delay ends, so x and z stay wherever the object is by then.
  Vec3 p = transform().position();
  p.y = y;
  transform().setPosition(p);
}

}  // namespace at
