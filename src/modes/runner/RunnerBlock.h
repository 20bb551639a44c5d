#pragma once
// A pickup or an obstacle on the runner's road: when the vehicle enters its
// trigger it sends its touch functions (a score change to the controller, a
// "Die" to the vehicle...), plays its hit animation and sound, and goes
// after a number of touches.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/Reflect.h"

namespace at {

// A message sent on touch: `functionName` with `functionParameter` to the
// object tagged `targetTag`.
struct TouchFunction {
  std::string functionName = "ChangeScore";
  std::string targetTag = "GameController";
  float functionParameter = 100;
  static void describe(Type<TouchFunction>& t);
};

class RunnerBlock : public Component {
  AT_COMPONENT(RunnerBlock, Component)
 public:
  static void describe(Type<RunnerBlock>& t);

  std::string touchTargetTag = "Player";
  std::vector<TouchFunction> touchFunctions;
  int removeAfterTouches = 0;  // 0: never removed
  bool isRemovable = false;
  std::string hitAnimation;  // a clip of the object's animation
  AudioClip soundHit;
  std::string soundSourceTag = "GameController";
  TemplateRef deathEffect;

  void start() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace at
