#pragma once
// Picks the level data set of a gameplay scene by the scene number that the
// last level controller wrote: the start levels (scenes up to 10, and 14) or
// the off-road levels (every other scene).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class CheckLevel : public Component {
  AT_COMPONENT(CheckLevel, Component)
 public:
  static void describe(Type<CheckLevel>& t);

  Ref<GameObject> StartLevelsData;
  Ref<GameObject> OffroadData;

  // Whether a scene number uses the start-levels data.
  static bool usesStartLevels(int sceneIndex) { return sceneIndex <= 10 || sceneIndex == 14; }

  void start() override;
};

}  // namespace at
