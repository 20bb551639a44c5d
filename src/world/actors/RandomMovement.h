#pragma once
// A character that wanders between waypoints: it walks to one, rests about
// two seconds, then walks to another chosen at random (the same one may come
// again). A tap or click anywhere on the screen, or the jump key, makes it
// jump, at most once per `rateOfJump` seconds. Its animator takes the float
// "walk" (1 while walking) and the trigger "jump".
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Animator;

class RandomMovement : public Component {
  AT_COMPONENT(RandomMovement, Component)
 public:
  static void describe(Type<RandomMovement>& t);

  std::vector<Ref<GameObject>> waypoints;
  float moveSpeed = 2;      // metres per second
  float rotationSpeed = 5;  // turning rate factor
  float rateOfJump = 2;     // least seconds between two jumps
  Ref<Animator> animator;   // its own, taken at start
  int currentWaypointIndex = 0;
  float currentTime = 0;  // game time of the last arrival
  float lastTime = 0;     // game time of the last jump

  // The keyboard's stand-in for the tap (there is no button to put a key on).
  static constexpr const char* kJumpKey = "j";

  void start() override;
  void update() override;
  // Jumps when more than `rateOfJump` seconds have passed since the last jump.
  void Jump();

 private:
  Task wander();
  // Walks to the current waypoint, one frame at a time, until it stands on it.
  Task walkTo(GameObject& waypoint);
  void setWalk(float value);
};

}  // namespace at
