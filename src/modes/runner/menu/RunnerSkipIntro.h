#pragma once
// Lets the player cut the runner menu's intro short: holding the skip button
// (or the intro ending by itself) puts the intro and the menu animation at
// their last frames.
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Animation;

class RunnerSkipIntro : public Component {
  AT_COMPONENT(RunnerSkipIntro, Component)
 public:
  static void describe(Type<RunnerSkipIntro>& t);

  Ref<Animation> introAnimation;
  std::string skipButton = "Fire1";
  Ref<Animation> menuAnimation;

  void update() override;
};

}  // namespace at
