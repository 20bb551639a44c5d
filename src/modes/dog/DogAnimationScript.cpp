/*
 * Feeds the dog's animator a smoothed speed, taken each frame from its rigidbody as a fraction of
 * full speed.
 */
#include "modes/dog/DogAnimationScript.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"

namespace at {

AT_REGISTER(DogAnimationScript)

void DogAnimationScript::describe(Type<DogAnimationScript>& t) {
  t.field("rgd", &DogAnimationScript::rgd)
      .field("dogAnim", &DogAnimationScript::dogAnim)
      .field("anim_speed", &DogAnimationScript::anim_speed);
}

float DogAnimationScript::smoothed(float current, float metresPerSecond, float dt) {
  // Capped at 1 so that a long frame lands on the target instead of overshooting it.
  const float factor = std::min(dt * kResponse, 1.0f);
  const float target = metresPerSecond / kFullSpeed;
  return current + (target - current) * factor;
}

void DogAnimationScript::start() {
  // Replaces whatever animator the scene assigned with the one on this object.
  dogAnim.reset(getComponent<Animator>());
  if (!dogAnim) log::error("{}: no Animator on its object", Component::describe());
}

void DogAnimationScript::update() {
  const Rigidbody* body = rgd.get();
  // Without a body the animator keeps the last speed it was given.
  if (!body) return;
  anim_speed = smoothed(anim_speed, glm::length(body->velocity()), Time::deltaTime());
  if (Animator* a = dogAnim.get()) a->setFloat("speed", anim_speed);
}

}  // namespace at
