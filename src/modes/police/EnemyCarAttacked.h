#pragma once
// The criminals in an enemy car. While the player's vehicle is inside the
// car's trigger volume the HUD's attack button shows; pressing it plays both
// criminals' death ("DieTrigger").
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Animator;

class EnemyCarAttacked : public Component {
  AT_COMPONENT(EnemyCarAttacked, Component)
 public:
  static void describe(Type<EnemyCarAttacked>& t);

  Ref<Animator> criminalAnim;
  Ref<Animator> criminalAnim1;
  Ref<GameObject> AttackButton;

  void AttackCar();

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace at
