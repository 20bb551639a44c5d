#pragma once
// Per-level route arrows and the last-checkpoint hook.
//   CheckPointSystem: one group of arrows (and checkpoints) per level number,
//     the played level's group shown 1.5 s after the scene starts (none in
//     a level of another grid that uses the same town).
//   ActivateLastCheckPoint: on the last checkpoint of a route; when its object
//     is shown, the level's final destination is shown and its trigger armed.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class CheckPointSystem : public Component {
  AT_COMPONENT(CheckPointSystem, Component)
 public:
  static void describe(Type<CheckPointSystem>& t);

  // Entry i: the arrows of level i + 1 (authored hidden).
  std::vector<Ref<GameObject>> CheckPointsOfLevels;
  // The level number read at start.
  int currentlev = 0;

  void start() override;
  // Shows the group of the current level.
  void turnonarrows();

  static constexpr double kArrowsDelay = 1.5;
};

class ActivateLastCheckPoint : public Component {
  AT_COMPONENT(ActivateLastCheckPoint, Component)
 public:
  static void describe(Type<ActivateLastCheckPoint>& t);

  // The level's final destination; its first child carries the trigger.
  Ref<GameObject> finalDistenation;

  void onEnable() override;
};

}  // namespace at
