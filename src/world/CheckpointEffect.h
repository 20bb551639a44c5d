#pragma once
// Plays a particle effect on request (wired from scene events, for example a
// checkpoint's onCheckpointEnter list).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ParticleEffect;

class CheckpointEffect : public Component {
  AT_COMPONENT(CheckpointEffect, Component)
 public:
  static void describe(Type<CheckpointEffect>& t);

  Ref<ParticleEffect> _checkpointEffect;

  void Played();
};

}  // namespace at
