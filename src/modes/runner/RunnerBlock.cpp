/*
 * Turns a trigger contact into messages addressed by tag and function name, then into an
 * animation, a sound and, once the touches run out, the block's removal. Receivers are known only
 * by those strings, so touchFunctions must match the tags in the scene and the names the receivers
 * register.
 */
#include "modes/runner/RunnerBlock.h"

#include "modes/runner/RunnerSupport.h"
#include "platform/anim/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace at {

AT_REGISTER(RunnerBlock)

void TouchFunction::describe(Type<TouchFunction>& t) {
  t.name("TouchFunction")
      .field("functionName", &TouchFunction::functionName)
      .field("targetTag", &TouchFunction::targetTag)
      .field("functionParameter", &TouchFunction::functionParameter);
}

void RunnerBlock::describe(Type<RunnerBlock>& t) {
  using B = RunnerBlock;
  t.field("touchTargetTag", &B::touchTargetTag)
      .field("touchFunctions", &B::touchFunctions)
      .field("removeAfterTouches", &B::removeAfterTouches)
      .field("isRemovable", &B::isRemovable)
      .field("hitAnimation", &B::hitAnimation)
      .field("soundHit", &B::soundHit)
      .field("soundSourceTag", &B::soundSourceTag)
      .field("deathEffect", &B::deathEffect);
}

void RunnerBlock::start() {
  // A positive count makes the block removable whatever the scene says. With isRemovable set and a
  // count of 0, the first touch already removes it.
  if (removeAfterTouches > 0) isRemovable = true;
}

void RunnerBlock::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag() != touchTargetTag) return;
  // Already collected in this step: its touch counts once.
  if (gameObject().destroyed()) return;

  for (const TouchFunction& f : touchFunctions) {
    if (f.targetTag.empty() || f.functionName.empty()) continue;
    if (GameObject* target = runner::findTagged(f.targetTag))
      engine().sendMessage(*target, f.functionName, Value(f.functionParameter));
  }
  if (auto* a = getComponent<Animation>(); a && !hitAnimation.empty()) {
    // Stopped first so that a touch during the clip starts it over.
    a->stop();
    a->play(hitAnimation);
  }
  if (isRemovable) {
    // A count of 2 becomes 1 on the first touch and 0, hence removal, on the second.
    --removeAfterTouches;
    if (removeAfterTouches <= 0) {
      if (deathEffect) instantiate(deathEffect, transform().position(), kIdentity);
      engine().destroy(&gameObject());
    }
  }
  runner::playOnTagged(soundSourceTag, soundHit);
}

}  // namespace at
