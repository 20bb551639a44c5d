#pragma once
// The finish of a stunt course: the player's vehicle that enters the volume
// has its engine switched off and its driving controls taken away and is
// braked to a stop, the clock stops, the finish camera and the fireworks
// come on with the winning sound, and `FinalCutSceneTime` seconds later the
// level is cleared. It fires once.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class AudioSource;
class GameControllerNEW;

class stuntsDestination : public Component {
  AT_COMPONENT(stuntsDestination, Component)
 public:
  static void describe(Type<stuntsDestination>& t);

  Ref<GameControllerNEW> gameManager;  // found at start when not set
  Ref<GameObject> FinalCutSceneCam;
  float FinalCutSceneTime = 0.0f;  // seconds from the entry to the level clear
  Ref<GameObject> FireWorks;
  bool OnceTriggered = false;
  bool isSoundToPlay = true;
  Ref<AudioSource> winningSound;  // on this object

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void Cleared();
};

}  // namespace at
