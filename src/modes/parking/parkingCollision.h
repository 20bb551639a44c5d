#pragma once
// Counts the barrier hits of the vehicle it is on against the level
// controller's `collisionChances`: each counted hit takes one chance, writes
// what is left into the level's hit label and the used share into its gauge,
// and the last chance ends the level through gameOver(). After a counted hit
// the next 3 s of hits are ignored. A "ParkingSpot" volume that the vehicle
// enters holds it where it parked. Its brake index tells the transport
// levels' brake lights which material is this vehicle's.
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class GameControllerNEW;

class parkingCollision : public Component {
  AT_COMPONENT(parkingCollision, Component)
 public:
  static void describe(Type<parkingCollision>& t);

  std::string tagToDetect = "Barrier";
  float remainingChances = 0;
  float totalChances = 0;
  bool collisionDelay = false;  // a counted hit less than 3 s ago
  Ref<GameControllerNEW> gameManager;
  int BrakeMaterialIndex = 0;  // 1-based entry of the brake-light materials; 0 none

  static constexpr double kDelaySeconds = 3.0;

  void start() override;
  void onCollisionEnter(const Collision& c) override;
  void onTriggerEnter(Collider& other) override;

  void resetDelay();
  // One counted hit (the collision hook calls it for a barrier).
  void countHit();
};

}  // namespace at
