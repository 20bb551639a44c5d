#pragma once
// A checkpoint chain built from the children of one parent: the parent
// (CheckpointsLoader) shows whatever child is first, once a second; a passed
// child (enterCheckpoint or enterCheckpointNEW) destroys itself, so the next
// one moves up. The chain is thus passed strictly in child order, and a
// parent may mix both checkpoint kinds.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ParticleEffect;

class CheckpointsLoader : public Component {
  AT_COMPONENT(CheckpointsLoader, Component)
 public:
  static void describe(Type<CheckpointsLoader>& t);

  void start() override;
  // Shows child 0 (repeating named call); nothing once the chain is empty.
  void activeCheckPoint();

  static constexpr double kPollInterval = 1.0;
};

// A chain checkpoint passed by the player's vehicle, the truck or a car.
class enterCheckpoint : public Component {
  AT_COMPONENT(enterCheckpoint, Component)
 public:
  static void describe(Type<enterCheckpoint>& t);

  SceneEvent onCheckpointEnter;

  void onTriggerEnter(Collider& other) override;
  // The cash burst and sound, the event list, then the checkpoint goes.
  void CheckpointCompleted();
};

// A collectible chain checkpoint: a coin, or a bone (isBone).
class enterCheckpointNEW : public Component {
  AT_COMPONENT(enterCheckpointNEW, Component)
 public:
  static void describe(Type<enterCheckpointNEW>& t);

  bool isBone = false;
  Ref<ParticleEffect> CoinsEffect;
  Ref<ParticleEffect> BonesEffect;
  SceneEvent onCheckpointEnter;

  void onTriggerEnter(Collider& other) override;
  void CheckpointCompleted();
};

// A passed chain checkpoint lives this long after the pass.
inline constexpr double kCheckpointDestroyDelay = 0.1;

}  // namespace at
