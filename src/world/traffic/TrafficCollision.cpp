#include "world/traffic/TrafficCollision.h"

#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace at {

AT_REGISTER(TrafficCollision)

void TrafficCollision::describe(Type<TrafficCollision>& t) {
  t.field("explosionEffect", &TrafficCollision::explosionEffect)
      .field("explosionLife", &TrafficCollision::explosionLife)
      .range(0, 60);
}

namespace {

// The car to blow up: the object carrying the collider's body (or the
// collider's own object when it has none).
GameObject& carOf(Collider& c) {
  if (Rigidbody* body = c.attachedRigidbody()) return body->gameObject();
  return c.gameObject();
}

// A collision names the object of the other's body, where a car's tag is
// found as well as on its colliders.
GameObject* trafficCarOf(const Collision& collision) {
  Collider* other = collision.collider.get();
  if (!other) return nullptr;
  if (other->compareTag(TrafficCollision::kTrafficTag)) return &carOf(*other);
  GameObject* body = collision.gameObject.get();
  return body && body->compareTag(TrafficCollision::kTrafficTag) ? body : nullptr;
}

}  // namespace

void TrafficCollision::start() {
  if (GameControllerNEW* game = GameControllerNEW::instance.get()) explosionEffect = game->Explosion;
}

void TrafficCollision::onTriggerEnter(Collider& other) {
  // The collider that came into the volume says what it is, by its own tag.
  if (other.compareTag(kTrafficTag)) crash(carOf(other));
}

void TrafficCollision::onCollisionEnter(const Collision& collision) {
  // A car that touches the vehicle's body before its volume (a side swipe).
  if (GameObject* car = trafficCarOf(collision)) crash(*car);
}

void TrafficCollision::crash(GameObject& car) {
  if (!car.activeInHierarchy()) return;
  const Vec3 where = car.transform().position();
  // The explosion is a template: a copy of it goes off at the car (moving
  // the template itself would show nothing).
  if (explosionEffect) {
    if (GameObject* blast = engine().instantiate(explosionEffect, where, kIdentity))
      engine().destroy(blast, explosionLife);
  } else {
    log::info("{}: no explosion to show", describe());
  }
  GameControllerNEW* game = GameControllerNEW::instance.get();
  if (FeedbackPlayer* shake = game ? game->impulse.get() : nullptr) shake->play();
  // Off the road: to the origin, and switched off there, since the origin
  // lies in the army yard where the trucks start.
  if (auto* body = car.getComponent<Rigidbody>())
    body->setPosition(Vec3(0));
  else
    car.transform().setPosition(Vec3(0));
  car.setActive(false);
}

}  // namespace at
