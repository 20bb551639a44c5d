#include "modes/parking/parkingCollision.h"

#include "core/GameControllerNEW.h"
#include "modes/parking/HitWarning.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(parkingCollision)

void parkingCollision::describe(Type<parkingCollision>& t) {
  using C = parkingCollision;
  t.field("tagToDetect", &C::tagToDetect)
      .field("remainingChances", &C::remainingChances)
      .field("totalChances", &C::totalChances)
      .field("collisionDelay", &C::collisionDelay)
      .field("gameManager", &C::gameManager)
      .field("BrakeMaterialIndex", &C::BrakeMaterialIndex)
      .op("resetDelay", &C::resetDelay)
      .op("countHit", &C::countHit);
}

namespace {

// Whole numbers show without decimals ("2"), others in their shortest form.
std::string chancesText(float v) { return fmt::format("{}", v); }

}  // namespace

void parkingCollision::start() {
  gameManager = engine().findObjectOfType<GameControllerNEW>();
  if (!gameManager) {
    log::error("{}: there is no level controller in the scene", Component::describe());
    return;
  }
  remainingChances = totalChances = gameManager->collisionChances;
}

void parkingCollision::onCollisionEnter(const Collision& c) {
  // Before its start step (a car spawned touching a barrier) the chances
  // are not read yet: nothing to count against.
  if (collisionDelay || !gameManager || !parking::taggedObject(c, tagToDetect)) return;
  countHit();
}

void parkingCollision::countHit() {
  collisionDelay = true;
  invoke("resetDelay", kDelaySeconds);
  remainingChances -= 1;
  GameControllerNEW* game = gameManager.get();
  if (!game) {
    log::error("{}: a hit with no level controller to count it", Component::describe());
    return;
  }
  if (auto* label = game->hitsRemainingText.get()) label->setText(chancesText(remainingChances));
  // A level without chances cannot show a share of them (and fails at once).
  if (auto* fill = game->truckCollisionFill.get(); fill && totalChances > 0)
    fill->setFillAmount((totalChances - remainingChances) / totalChances);
  log::info("checking collision status {}", totalChances > 0 ? remainingChances / totalChances : 0.0f);
  if (remainingChances <= 0) game->gameOver();
}

void parkingCollision::resetDelay() { collisionDelay = false; }

void parkingCollision::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("ParkingSpot")) return;
  if (auto* rb = getComponent<Rigidbody>()) rb->isKinematic = true;
}

}  // namespace at
