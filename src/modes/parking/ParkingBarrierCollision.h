#pragma once
// Counts the barrier hits of the player's vehicle on the level controller's
// hit counter (ParkingCollided: "n/5" on the HUD, the level fails when no hit
// is left) and shows the hit warning on the barrier. At most one hit counts
// every 4 s.
#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/looks/Material.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Camera;
class GameControllerNEW;

class ParkingBarrierCollision : public Component {
  AT_COMPONENT(ParkingBarrierCollision, Component)
 public:
  static void describe(Type<ParkingBarrierCollision>& t);

  Ref<GameControllerNEW> gameManager;  // found at start
  Ref<Camera> mainCamera;              // the first active camera, found at start; the warning faces it
  MaterialRef onHitMaterial;
  TemplateRef collisionObject;  // the floating warning sign
  bool onceCollide = false;     // a counted hit less than 4 s ago

  static constexpr double kResetSeconds = 4.0;

  void start() override;
  void onCollisionEnter(const Collision& c) override;
  void BoolReset();
  void MakeAnimatedSequence(GameObject* barrier, Vec3 contactPoint);
};

}  // namespace at
