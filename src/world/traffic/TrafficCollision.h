#pragma once
// A crash volume: a traffic car (tagged "TrafficCar") that enters it blows up
// and is taken off the road. The level controller's explosion goes off where
// the car was, the screen shakes (the controller's `impulse`), and the car is
// moved to the world's origin and switched off there. The player's vehicles
// carry one, so that a car the player runs into does not block the road; it
// works the same on a volume placed in a scene.
#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/Reflect.h"

namespace at {

class TrafficCollision : public Component {
  AT_COMPONENT(TrafficCollision, Component)
 public:
  static void describe(Type<TrafficCollision>& t);

  TemplateRef explosionEffect;  // the level controller's, taken at start
  // How long a spawned explosion stays before it is removed, seconds.
  float explosionLife = 3;

  static constexpr const char* kTrafficTag = "TrafficCar";

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onCollisionEnter(const Collision& collision) override;

  // Blows up `car` and takes it off the road.
  void crash(GameObject& car);
};

}  // namespace at
