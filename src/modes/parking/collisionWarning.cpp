/*
 * Shows the hit warning for barrier contacts and switches the wings object on request. start
 * settles which object the signs face, onCollisionEnter finds the barrier and contact point, and
 * MakeAnimatedSequence hands them to the shared helper. The wing ops work apart from this path and
 * touch only car_Wings.
 */
#include "modes/parking/collisionWarning.h"

#include "core/GameControllerNEW.h"
#include "modes/parking/HitWarning.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/vehicle/DrivingCamera.h"

namespace at {

AT_REGISTER(collisionWarning)

void collisionWarning::describe(Type<collisionWarning>& t) {
  using C = collisionWarning;
  t.field("warningMaterial", &C::warningMaterial)
      .field("collisionObject", &C::collisionObject)
      .field("mainCamera", &C::mainCamera)
      .field("car_Wings", &C::car_Wings)
      .op("carWingsActivate", &C::carWingsActivate)
      .op("carWingsActivateForSpeedBooster", &C::carWingsActivateForSpeedBooster)
      .op("carWingsDeActivate", &C::carWingsDeActivate);
}

void collisionWarning::start() {
  if (auto* cam = engine().findObjectOfType<DrivingCamera>()) {
    // The camera's object is stored, not the component, so the scene search and the controller
    // fallback fill the same reference.
    mainCamera = &cam->gameObject();
  } else if (auto* game = GameControllerNEW::instance.get(); game && game->drivingCamera) {
    mainCamera = &game->drivingCamera->gameObject();
  } else {
    log::info("{}: no driving camera for the warnings to face", describe());
  }
}

void collisionWarning::onCollisionEnter(const Collision& c) {
  GameObject* barrier = parking::taggedObject(c, "Barrier");
  // No cooldown follows: two barrier hits 0.5 s apart each get a warning.
  if (!barrier) return;
  MakeAnimatedSequence(barrier, parking::firstContact(c, *barrier));
}

void collisionWarning::MakeAnimatedSequence(GameObject* barrier, Vec3 contactPoint) {
  if (!barrier) return;
  // With no camera object a null goes on, and the sign skips its turn.
  const Transform* camera = mainCamera ? &mainCamera->transform() : nullptr;
  parking::showHitWarning(*barrier, contactPoint, warningMaterial, collisionObject, camera,
                          "collisionWarning");
}

void collisionWarning::carWingsActivate() {
  // A car without wings leaves this empty, and the call then does nothing.
  if (auto* w = car_Wings.get()) w->setActive(true);
}

void collisionWarning::carWingsActivateForSpeedBooster() { carWingsActivate(); }

void collisionWarning::carWingsDeActivate() {
  if (auto* w = car_Wings.get()) w->setActive(false);
}

}  // namespace at
