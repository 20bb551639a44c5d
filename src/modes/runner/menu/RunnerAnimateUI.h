#pragma once
// Plays a menu animation on real time, so that it runs while the game is
// paused (time scale 0): the clip is sampled each frame at the real time
// since it started.
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Animation;

class RunnerAnimateUI : public Component {
  AT_COMPONENT(RunnerAnimateUI, Component)
 public:
  static void describe(Type<RunnerAnimateUI>& t);

  std::string introAnimation;  // the clip (empty: the animation's default clip)
  Ref<Animation> animationObject;
  float animationTime = 0;
  bool isAnimating = false;
  bool playOnEnabled = true;

  void onEnable() override;
  void update() override;

  void PlayAnimation();

 private:
  std::string clipName() const;
};

}  // namespace at
