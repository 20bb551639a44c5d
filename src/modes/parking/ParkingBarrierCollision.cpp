/*
 * Reduces the vehicle's collisions to one counted barrier hit per cooldown. start looks up the
 * level controller and the camera, onCollisionEnter shows the warning and then reports the hit,
 * and a delayed BoolReset clears the onceCollide flag that blocks further hits.
 */
#include "modes/parking/ParkingBarrierCollision.h"

#include "core/GameControllerNEW.h"
#include "modes/parking/HitWarning.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace at {

AT_REGISTER(ParkingBarrierCollision)

void ParkingBarrierCollision::describe(Type<ParkingBarrierCollision>& t) {
  using C = ParkingBarrierCollision;
  t.field("gameManager", &C::gameManager)
      .field("mainCamera", &C::mainCamera)
      .field("onHitMaterial", &C::onHitMaterial)
      .field("collisionObject", &C::collisionObject)
      .field("onceCollide", &C::onceCollide)
      .op("BoolReset", &C::BoolReset);
}

void ParkingBarrierCollision::start() {
  gameManager = engine().findObjectOfType<GameControllerNEW>();
  if (!gameManager) log::error("{}: there is no level controller in the scene", describe());
  mainCamera = engine().findObjectOfType<Camera>();
}

void ParkingBarrierCollision::onCollisionEnter(const Collision& c) {
  if (onceCollide) return;
  GameObject* barrier = parking::taggedObject(c, "Barrier");
  // Other objects return before the flag is set, so brushing a wall does not start the cooldown.
  if (!barrier) return;
  onceCollide = true;
  MakeAnimatedSequence(barrier, parking::firstContact(c, *barrier));
  if (auto* game = gameManager.get())
    game->ParkingCollided();
  else
    log::error("{}: a barrier hit with no level controller to count it", describe());
  // The string must match the op name registered in describe. A hit at 0 s blocks one at 3 s,
  // while one at 5 s counts again.
  invoke("BoolReset", kResetSeconds);
}

void ParkingBarrierCollision::BoolReset() { onceCollide = false; }

void ParkingBarrierCollision::MakeAnimatedSequence(GameObject* barrier, Vec3 contactPoint) {
  if (!barrier) return;
  // Without a camera the sign is still shown and keeps the barrier's rotation.
  const Transform* camera = mainCamera ? &mainCamera->transform() : nullptr;
  parking::showHitWarning(*barrier, contactPoint, onHitMaterial, collisionObject, camera,
                          "ParkingBarrierCollision");
}

}  // namespace at
