#pragma once
// An object that swings back and forth about where it started: along its
// local axes weighted by (`x`, `y`, `z`), `delta` units either side, at
// `speed` radians per second of game time (a period of 2π / speed).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class BackAndForth : public Component {
  AT_COMPONENT(BackAndForth, Component)
 public:
  static void describe(Type<BackAndForth>& t);

  float delta = 1.5f;  // amplitude
  float speed = 2;     // radians per second
  int x = 0, y = 0, z = 0;
  Vec3 startPos{0};
  float sinValue = 0;  // the last sine value

  void start() override;
  void update() override;
};

}  // namespace at
