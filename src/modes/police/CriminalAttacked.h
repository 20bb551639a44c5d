#pragma once
// A criminal on foot. While the player's vehicle is inside his trigger
// volume the HUD's attack button shows; pressing it plays his death
// ("dietrigger") and switches off the box collider on his animator's object,
// so the car can pass. AttackCompleteEventCalled() (the end of the death
// animation) tells the level.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class Animator;

class CriminalAttacked : public Component {
  AT_COMPONENT(CriminalAttacked, Component)
 public:
  static void describe(Type<CriminalAttacked>& t);

  Ref<Animator> criminalAnim;
  Ref<GameObject> AttackButton;
  SceneEvent AttackCompleteEvent;

  void AttackCriminal();
  void AttackCompleteEventCalled() { AttackCompleteEvent.invoke(); }

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

// The player's vehicle is in or leaves the volume: the attack button shows
// or hides. Shared by the criminal on foot and the enemy car.
namespace police {
void showAttackButton(const Component& zone, const Ref<GameObject>& button, Collider& other, bool entering);
}

}  // namespace at
