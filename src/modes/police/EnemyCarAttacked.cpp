/*
 * Drives the attack button and the death animations of an enemy car's two criminals. The trigger
 * hooks defer to police::showAttackButton, and AttackCar sets the trigger on both animators.
 */
#include "modes/police/EnemyCarAttacked.h"

#include "modes/police/CriminalAttacked.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(EnemyCarAttacked)

void EnemyCarAttacked::describe(Type<EnemyCarAttacked>& t) {
  using C = EnemyCarAttacked;
  t.field("criminalAnim", &C::criminalAnim)
      .field("criminalAnim1", &C::criminalAnim1)
      .field("AttackButton", &C::AttackButton)
      .op("AttackCar", &C::AttackCar);
}

void EnemyCarAttacked::onTriggerEnter(Collider& other) {
  police::showAttackButton(*this, AttackButton, other, true);
}

void EnemyCarAttacked::onTriggerExit(Collider& other) {
  police::showAttackButton(*this, AttackButton, other, false);
}

void EnemyCarAttacked::AttackCar() {
  // Each reference is resolved in turn, so an unset animator is logged without keeping the other
  // from playing.
  for (const Ref<Animator>* anim : {&criminalAnim, &criminalAnim1}) {
    if (Animator* a = anim->get())
      a->setTrigger("DieTrigger");
    else
      log::error("{}: a criminal's animator is not set", describe());
  }
}

}  // namespace at
