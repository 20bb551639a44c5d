/*
 * Shows the attack button while the player overlaps the trigger and plays a death animation on
 * request. Both trigger hooks call police::showAttackButton, a free function so that
 * EnemyCarAttacked can share it, passing true on entry and false on exit. AttackCriminal does not
 * itself check that the player is inside.
 */
#include "modes/police/CriminalAttacked.h"

#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"

namespace at {

AT_REGISTER(CriminalAttacked)

void CriminalAttacked::describe(Type<CriminalAttacked>& t) {
  using C = CriminalAttacked;
  t.field("criminalAnim", &C::criminalAnim)
      .field("AttackButton", &C::AttackButton)
      .field("AttackCompleteEvent", &C::AttackCompleteEvent)
      .op("AttackCriminal", &C::AttackCriminal)
      .op("AttackCompleteEventCalled", &C::AttackCompleteEventCalled);
}

void police::showAttackButton(const Component& zone, const Ref<GameObject>& button, Collider& other,
                              bool entering) {
  // Other colliders are ignored both ways, so someone else leaving cannot hide the button from the
  // player.
  if (!other.compareTag("Player")) return;
  if (GameObject* b = button.get())
    b->setActive(entering);
  else if (entering)  // (a button gone with its scene needs no hiding)
    log::error("{}: no AttackButton to show for {}", zone.describe(), other.gameObject().path());
}

void CriminalAttacked::onTriggerEnter(Collider& other) {
  police::showAttackButton(*this, AttackButton, other, true);
}

void CriminalAttacked::onTriggerExit(Collider& other) {
  police::showAttackButton(*this, AttackButton, other, false);
}

void CriminalAttacked::AttackCriminal() {
  Animator* anim = criminalAnim.get();
  if (!anim) {
    log::error("{}: no criminalAnim to play the death on", describe());
    return;
  }
  anim->setTrigger("dietrigger");
  // The box is looked up on the animator's object, not on this one; if there is none, the death
  // still plays.
  if (auto* box = anim->gameObject().getComponent<BoxCollider>()) box->setEnabled(false);
}

}  // namespace at
