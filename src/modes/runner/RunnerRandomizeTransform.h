#pragma once
// Gives a decoration a random turn, size and colour when it appears, so that
// the roadside does not repeat itself.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RunnerRandomizeTransform : public Component {
  AT_COMPONENT(RunnerRandomizeTransform, Component)
 public:
  static void describe(Type<RunnerRandomizeTransform>& t);

  // Each a (minimum, maximum) range.
  Vec2 rotationRangeX{0, 0};
  Vec2 rotationRangeY{0, 360};
  Vec2 rotationRangeZ{0, 0};
  Vec2 scaleRangeX{1, 1.3f};
  Vec2 scaleRangeY{1, 1.3f};
  Vec2 scaleRangeZ{1, 1.3f};
  bool uniformScale = true;  // the Y and Z ranges follow the X range
  std::vector<Color> colorList;

  void start() override;
};

}  // namespace at
