/*
 * Drives an animation by hand instead of letting it play: PlayAnimation resets the clock and shows
 * the first frame, then update adds unscaled time and samples the clip until it ends. The flag
 * isAnimating links the two, and a missing clip clears it.
 */
#include "modes/runner/menu/RunnerAnimateUI.h"

#include "platform/anim/Animation.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(RunnerAnimateUI)

void RunnerAnimateUI::describe(Type<RunnerAnimateUI>& t) {
  t.field("introAnimation", &RunnerAnimateUI::introAnimation)
      .field("animationObject", &RunnerAnimateUI::animationObject)
      .field("animationTime", &RunnerAnimateUI::animationTime)
      .field("isAnimating", &RunnerAnimateUI::isAnimating)
      .field("playOnEnabled", &RunnerAnimateUI::playOnEnabled)
      .op("PlayAnimation", &RunnerAnimateUI::PlayAnimation);
}

// The order of choice is introAnimation, then the animation's default clip, then its first clip;
// the result is empty when there is nothing to choose from.
std::string RunnerAnimateUI::clipName() const {
  if (!introAnimation.empty()) return introAnimation;
  const Animation* a = animationObject.get();
  if (!a || a->clips.empty()) return {};
  return a->clip.empty() ? a->clips.front().name : a->clip;
}

void RunnerAnimateUI::onEnable() {
  if (playOnEnabled) PlayAnimation();
}

void RunnerAnimateUI::PlayAnimation() {
  Animation* a = animationObject.get();
  const std::string name = clipName();
  if (!a || !a->findClip(name)) {
    log::error("RunnerAnimateUI on {}: no animation clip \"{}\" to play", gameObject().path(), name);
    isAnimating = false;
    return;
  }
  animationTime = 0;
  isAnimating = true;
  // Shows the opening pose at once, without waiting for the next update.
  a->sample(name, 0);
}

void RunnerAnimateUI::update() {
  if (!isAnimating) return;
  Animation* a = animationObject.get();
  const AnimationClip* c = a ? a->findClip(clipName()) : nullptr;
  if (!c) {
    isAnimating = false;
    return;
  }
  animationTime += Time::unscaledDeltaTime();
  a->sample(c->name, animationTime);
  // Checked after sampling, so the frame that passes the end is still shown: a 1 s clip at 0.98 s
  // plus a 0.05 s frame is sampled at 1.03 s and then stops. A looping clip runs on.
  if (!c->loop && animationTime >= c->duration()) isAnimating = false;
}

}  // namespace at
