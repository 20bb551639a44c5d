/*
 * Blows up this object when something with the chosen tag hits it, and ends the level after a
 * delay. onCollisionEnter spawns the effect, throws the player and this object, releases the
 * camera and schedules callGameOver. The controller is reached through its static instance, looked
 * up again when the delay is over.
 */
#include "modes/police/explosionCollision.h"

#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DrivingCamera.h"

namespace at {

AT_REGISTER(explosionCollision)

namespace {
// Velocity changes (m/s) of the blast: the player's vehicle, and the drum.
const Vec3 kPlayerThrow{2, 2, 0};
// About 7.3 m/s in total, against about 2.8 m/s for the player.
const Vec3 kOwnThrow{5, 5, 2};
}  // namespace

void explosionCollision::describe(Type<explosionCollision>& t) {
  using C = explosionCollision;
  t.field("tagToDetect", &C::tagToDetect)
      .field("gameOverDelay", &C::gameOverDelay)
      .range(0.0f, 3600.0f)
      .field("particleEffect", &C::particleEffect)
      .field("drivingCamera", &C::drivingCamera)
      .op("callGameOver", &C::callGameOver);
}

void explosionCollision::start() {
  if (GameControllerNEW* gc = GameControllerNEW::instance.get()) drivingCamera = gc->drivingCamera;
}

void explosionCollision::onCollisionEnter(const Collision& c) {
  // The tag is read from the collision's gameObject alone, not from the collider's own object.
  if (!c.gameObject || !c.gameObject->compareTag(tagToDetect)) return;
  if (particleEffect) {
    if (GameObject* boom = engine().instantiate(particleEffect, transform().position(), kIdentity))
      engine().destroy(boom, kEffectSeconds);
  } else {
    log::error("{}: no particleEffect to show the explosion", describe());
  }
  // The throw goes to the registered player, whichever object made the hit.
  if (GameObject* player = GameControllerNEW::playerRef.get()) {
    if (auto* body = player->getComponent<Rigidbody>())
      body->addForce(kPlayerThrow, ForceMode::VelocityChange);
  }
  if (DrivingCamera* cam = drivingCamera.get()) cam->RemoveTarget();
  // Scheduled even if the effect, player or camera is missing, so the level still ends.
  invoke("callGameOver", gameOverDelay);
  if (auto* own = getComponent<Rigidbody>()) own->addForce(kOwnThrow, ForceMode::VelocityChange);
}

void explosionCollision::callGameOver() {
  if (GameControllerNEW* gc = GameControllerNEW::instance.get())
    gc->gameOver();
  else
    log::error("{}: no level controller to end the level", describe());
}

}  // namespace at
