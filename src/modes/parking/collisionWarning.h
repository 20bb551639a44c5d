#pragma once
// The hit warning of the stunt cars, without counting: every barrier hit
// marks the barrier and raises a warning sign that faces the driving camera.
// It also shows and hides the car's wings during speed boosts.
#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/looks/Material.h"
#include "platform/reflect/Reflect.h"

namespace at {

class collisionWarning : public Component {
  AT_COMPONENT(collisionWarning, Component)
 public:
  static void describe(Type<collisionWarning>& t);

  MaterialRef warningMaterial;
  TemplateRef collisionObject;
  // At start: the active driving camera of the scene, else the level
  // controller's.
  Ref<GameObject> mainCamera;
  Ref<GameObject> car_Wings;  // may be empty

  void start() override;
  void onCollisionEnter(const Collision& c) override;
  void MakeAnimatedSequence(GameObject* barrier, Vec3 contactPoint);
  void carWingsActivate();
  void carWingsActivateForSpeedBooster();
  void carWingsDeActivate();
};

}  // namespace at
