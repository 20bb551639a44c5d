#pragma once
// The parking goal of a transport level: a trigger volume that a vehicle with
// the wanted tag must enter (facing the destination's way, for reverse
// parking) and stand in for 2.5 s. On entry the vehicle is frozen and, while
// it stays, pulled smoothly onto the spot; after 2.5 s the completion event
// fires, the level's goal counts as reached and the destination removes
// itself. The scene wires its two events to the handlers below: clearing the
// level (with the final cutscene and a bonus unlock), the mid-level interlude
// of the car missions, or the mobile crane's switch from driving to crane
// operation. A level may hold several destinations, one per goal.
#include <string>

#include "platform/engine/Component.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Reflect.h"

namespace at {

class GameControllerNEW;

class FinalDestination : public Component {
  AT_COMPONENT(FinalDestination, Component)
 public:
  static void describe(Type<FinalDestination>& t);

  std::string desiredTag;  // tag of the object that may park here
  bool reverseParking = false;
  bool setAutomaticLocation = true;  // pull a "Player" vehicle onto the spot
  SceneEvent OnEnter;
  SceneEvent onCompleteParking;
  bool startTimer = false;
  float timer = 0;
  bool once = false;            // the completion fires while it is set
  Ref<Collider> _carCollider;   // the vehicle that entered
  Ref<GameObject> parkingSign;  // the level controller's, taken at start
  Ref<GameControllerNEW> gameManagerScript;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;

  // ---- handlers for the scene-wired events ----
  void LevelClear();
  void FirstCarParkedInTruck();
  void FirstCarParkedOutSideTruck();
  void MobileCraneParked();
  void LevelNoclearUnlocked();
  // Repeating named call: the parking sign shows while the timer runs.
  void CheckParking();

  static constexpr float kParkSeconds = 2.5f;
  static constexpr float kMaxReverseAngle = 45.0f;
  static constexpr float kPullRate = 3.0f;  // per second
  static constexpr double kCheckDelay = 2.0;
  static constexpr double kCheckInterval = 0.5;
  static constexpr int kBonusCoins = 1000;
  static constexpr int kBonusLevels = 15;
};

}  // namespace at
