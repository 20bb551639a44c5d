#pragma once
// A danger on the dog's way (a pond, a stream, a mower, the edge of the
// world): when the player's dog (tagged "Player") enters its trigger volume
// the level fails. The level's controller is the one set here or, for a
// hazard of the shared environment scene, the dog level's GameManager found
// at the first contact. `failMessage` goes on the fail dialogue's label
// `reasonLabel` (a path below the dialogue); `onHit` runs first (a splash).
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class Collider;
class GameManager;

class DogHazard : public Component {
  AT_COMPONENT(DogHazard, Component)
 public:
  static void describe(Type<DogHazard>& t);

  Ref<GameManager> gameManager;
  std::string failMessage;
  std::string reasonLabel = "Box/Reason";
  SceneEvent onHit;

  void onTriggerEnter(Collider& other) override;
};

}  // namespace at
