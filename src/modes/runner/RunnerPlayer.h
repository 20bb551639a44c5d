#pragma once
// A vehicle of the runner: it drives forward on its own and turns towards
// the heading the controller sends ("SetTurn"); an obstacle's "Die" ends
// the run, "Victory" stops it where it stands.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RunnerPlayer : public Component {
  AT_COMPONENT(RunnerPlayer, Component)
 public:
  static void describe(Type<RunnerPlayer>& t);

  Ref<GameObject> thisTransform;
  Ref<GameObject> gameController;       // the object tagged "GameController"
  float speed = 0.1f;                   // units per second, forward
  float turnSpeed = 100;                // how fast it swings round to a new heading
  float turnDirection = 0;              // the heading it turns to, degrees
  std::vector<Ref<GameObject>> wheels;  // the first two are steered
  TemplateRef deathEffect;
  std::string animationVictory = "PlayerVictory";
  bool isVictorious = false;
  std::vector<AudioClip> soundTurn;
  std::string soundSourceTag = "GameController";
  Ref<GameObject> soundSource;

  void start() override;
  void update() override;

  void SetTurn(float heading);
  void Victory();
  void Die(int deathType);

 private:
  bool dead_ = false;
};

}  // namespace at
