#pragma once
// The goal of a dog level: a trigger volume that clears the level when the
// player's dog (tagged "Player") enters it. Each entry schedules a clear;
// `onReachedDest` runs after it (the scene makes the dog sit, cheers, and
// switches the trigger off so that the dog cannot count twice).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class Collider;
class GameManager;

class DogDestination : public Component {
  AT_COMPONENT(DogDestination, Component)
 public:
  static void describe(Type<DogDestination>& t);

  Ref<GameManager> _gameManager;
  SceneEvent onReachedDest;

  void onTriggerEnter(Collider& other) override;
};

}  // namespace at
