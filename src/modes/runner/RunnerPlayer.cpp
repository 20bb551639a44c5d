/*
 * Each frame steers a vehicle towards a target heading and drives it forward, until victory
 * freezes it or death destroys it. SetTurn just stores the heading and plays a sound; the turning
 * itself happens in update on the frames that follow. Die reports the end of the run to the
 * controller before it destroys the vehicle.
 */
#include "modes/runner/RunnerPlayer.h"

#include <cmath>

#include "modes/runner/RunnerSupport.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(RunnerPlayer)

void RunnerPlayer::describe(Type<RunnerPlayer>& t) {
  using P = RunnerPlayer;
  t.field("thisTransform", &P::thisTransform)
      .field("gameController", &P::gameController)
      .field("speed", &P::speed)
      .range(0, 1000)
      .field("turnSpeed", &P::turnSpeed)
      .range(0, 10000)
      .field("turnDirection", &P::turnDirection)
      .field("wheels", &P::wheels)
      .field("deathEffect", &P::deathEffect)
      .field("animationVictory", &P::animationVictory)
      .field("isVictorious", &P::isVictorious)
      .field("soundTurn", &P::soundTurn)
      .field("soundSourceTag", &P::soundSourceTag)
      .field("soundSource", &P::soundSource)
      .op("SetTurn", &P::SetTurn)
      .op("Victory", &P::Victory)
      .op("Die", &P::Die);
}

void RunnerPlayer::start() {
  thisTransform.reset(&gameObject());
  gameController.reset(runner::findTagged("GameController"));
  if (!soundSourceTag.empty()) soundSource.reset(runner::findTagged(soundSourceTag));
}

void RunnerPlayer::update() {
  if (Time::timeScale() == 0 || isVictorious) return;
  const float dt = Time::deltaTime();
  Transform& t = transform();
  const Vec3 e = t.eulerAngles();
  float heading = e.y;
  // The lerp closes just a fraction of the remaining gap, so within 5 degrees the heading snaps to
  // the target. With turnSpeed 10 and a 0.02 s frame the fraction is 0.2: a 90 degree gap shrinks
  // to 72, then to 57.6.
  if (std::abs(wrapAngle(turnDirection - heading)) > 5)
    heading = lerpAngle(heading, turnDirection, dt * turnSpeed);
  else
    heading = turnDirection;
  t.setEulerAngles({e.x, heading, e.z});
  // Moved after the rotation is set and in the vehicle's own space, so this frame's step already
  // follows the new heading.
  t.translate({0, 0, speed * dt}, Space::Self);
  for (size_t i = 0; i < wheels.size() && i < 2; ++i) {
    if (GameObject* w = wheels[i].get()) {
      const Vec3 we = w->transform().eulerAngles();
      w->transform().setEulerAngles({we.x, heading, we.z});
    }
  }
}

void RunnerPlayer::SetTurn(float heading) {
  turnDirection = heading;
  if (soundTurn.empty()) return;
  if (AudioSource* source = runner::audioSourceOf(soundSource.get())) {
    // The pick indexes the list directly, so the upper bound must be exclusive: three sounds need
    // 0 to 2.
    const int pick = engine().randomRange(0, static_cast<int>(soundTurn.size()));
    source->playOneShot(soundTurn[static_cast<size_t>(pick)]);
  }
}

void RunnerPlayer::Victory() {
  // Set before the clip check, so the vehicle stops even without a victory clip.
  isVictorious = true;
  if (animationVictory.empty()) return;
  if (auto* a = getComponent<Animation>()) a->play(animationVictory);
}

// A wrecked vehicle cannot be wrecked again: a second obstacle touched in
// the same step would otherwise end the run twice.
void RunnerPlayer::Die(int /*deathType*/) {
  if (dead_) return;
  dead_ = true;
  if (!gameController) gameController.reset(runner::findTagged("GameController"));
  if (GameObject* gc = gameController.get())
    engine().sendMessage(*gc, "GameOver", Value(2.0f));
  else
    log::error("RunnerPlayer on {}: no object tagged \"GameController\" to end the run", gameObject().path());
  // Placed from the vehicle's transform, so this comes before the destroy.
  if (deathEffect) instantiate(deathEffect, transform().position(), transform().rotation());
  engine().destroy(&gameObject());
}

}  // namespace at
