#pragma once
// An ordered checkpoint sequence: exactly one checkpoint of `Checkpoint` is
// shown at a time and passing it shows the next. Each checkpoint object
// carries a CheckpointObject, which reports the pass to the scene's one
// Checkpoints. The Checkpoints object's own audio source is the pass sound.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class TweenAnimation;

class Checkpoints : public Component {
  AT_COMPONENT(Checkpoints, Component)
 public:
  static void describe(Type<Checkpoints>& t);

  // In the order they are to be passed.
  std::vector<Ref<GameObject>> Checkpoint;
  // The checkpoint shown now; the scene may start the sequence further on.
  int counter = 0;
  // Extra cars of the route, hidden once the first checkpoint is passed.
  Ref<GameObject> ExtraCars;
  // Set at start; cleared once ExtraCars has been hidden.
  bool isOnce = false;
  // The player vehicle that UnFreezCar releases.
  Ref<GameObject> Player;

  void start() override;

  // Passes the shown checkpoint.
  void Triggered();
  // Clears every frozen axis of Player's rigid body.
  void UnFreezCar();

 private:
  void hideAll();
};

// On each checkpoint of a sequence.
class CheckpointObject : public Component {
  AT_COMPONENT(CheckpointObject, Component)
 public:
  static void describe(Type<CheckpointObject>& t);

  Ref<Checkpoints> _Checkpoint;  // the scene's Checkpoints, found at start
  Ref<TweenAnimation> anim;
  bool isAnimationRequired = false;

  void start() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace at
