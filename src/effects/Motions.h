#pragma once
// Simple motions for props: spinning coins, signs and lamps, a bobbing
// marker, a slider along x. The spins are fixed angles per frame (a prop
// turns at the frame rate, as these scenes were set up); the movers follow
// game time. Each moves only its own object.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

// World position := (ping-pong of game time x speed between 0 and
// magnitude, 0, 0), every frame.
class MathScript : public Component {
  AT_COMPONENT(MathScript, Component)
 public:
  static void describe(Type<MathScript>& t);

  float speed = 0;
  float magnitude = 0;
  bool PingPongg = false;

  void update() override;
};

// World height := ping-pong of game time between 0 and 3, every frame.
class UpDownMovements : public Component {
  AT_COMPONENT(UpDownMovements, Component)
 public:
  static void describe(Type<UpDownMovements>& t);
  void update() override;
};

// Holds its object at the world origin, every frame.
class zerpos : public Component {
  AT_COMPONENT(zerpos, Component)
 public:
  static void describe(Type<zerpos>& t);
  void update() override;
};

// Turns 1 degree about its local y axis every frame.
class RotattionScript : public Component {
  AT_COMPONENT(RotattionScript, Component)
 public:
  static void describe(Type<RotattionScript>& t);
  void update() override;
};

// Turns (speed x x, speed x y, speed x z) degrees about its local axes every frame.
class RotateItAll : public Component {
  AT_COMPONENT(RotateItAll, Component)
 public:
  static void describe(Type<RotateItAll>& t);

  float x = 0;
  float y = 0;
  float z = 0;
  float speed = 0;

  void update() override;
};

// AdjustPosition() sets the world height to `y` half a second later.
class TransformAdjuster : public Component {
  AT_COMPONENT(TransformAdjuster, Component)
 public:
  static void describe(Type<TransformAdjuster>& t);

  float x = 0;
  float y = 0;
  float z = 0;

  void AdjustPosition();
  void LateCall();
};

}  // namespace at
