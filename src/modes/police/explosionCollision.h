#pragma once
// An explosive object (a fuel drum on the road): when something tagged
// `tagToDetect` runs into it, it blows up (a copy of `particleEffect`, gone
// after 5 s), throws the player's vehicle, makes the follow camera let go of
// it, flies off itself, and `gameOverDelay` seconds later the level is lost.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/Reflect.h"

namespace at {

class DrivingCamera;

class explosionCollision : public Component {
  AT_COMPONENT(explosionCollision, Component)
 public:
  static void describe(Type<explosionCollision>& t);

  std::string tagToDetect = "Player";
  float gameOverDelay = 3.0f;
  TemplateRef particleEffect;
  Ref<DrivingCamera> drivingCamera;  // the level controller's, taken at start

  static constexpr double kEffectSeconds = 5.0;

  void callGameOver();

  void start() override;
  void onCollisionEnter(const Collision& c) override;
};

}  // namespace at
