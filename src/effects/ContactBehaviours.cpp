/*
 * Reacts to colliders entering or leaving a trigger volume, and switches off collisions between a
 * truck and a set of cars at start. The reveal and the tween respond to the player's tag, while
 * the coin accepts any collider. Removals are delayed by half a second, which leaves the coin time
 * to rise in update() after its sound starts. The tween also tracks who is inside, so a vehicle of
 * several colliders counts as one visit.
 */
#include "effects/ContactBehaviours.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace at {

AT_REGISTER(ActiveObj)
AT_REGISTER(CoinPickup)
AT_REGISTER(TweenonTrigger)
AT_REGISTER(IgnoreCollision)

namespace {
constexpr const char* kPlayerTag = "Player";
}

void ActiveObj::describe(Type<ActiveObj>& t) { t.field("objectToReveal", &ActiveObj::objectToReveal); }

void ActiveObj::onTriggerEnter(Collider& other) {
  log::info("player");
  if (!other.compareTag(kPlayerTag)) return;
  if (GameObject* reveal = objectToReveal.get())
    reveal->setActive(true);
  else
    log::error("{}: objectToReveal is not set", Component::describe());
  // The removal is scheduled whether or not there was an object to reveal.
  engine().destroy(&gameObject(), 0.5);
}

void CoinPickup::describe(Type<CoinPickup>& t) {
  t.field("Clip", &CoinPickup::Clip)
      .field("AnimateNow", &CoinPickup::AnimateNow)
      .op("DestroyIt", &CoinPickup::DestroyIt);
}

void CoinPickup::onTriggerEnter(Collider&) {
  // Collected once: the other colliders of the same vehicle (and anything
  // else passing while it flies off) do not play the sound again.
  if (AnimateNow) return;
  if (AudioSource* source = getComponent<AudioSource>())
    source->playOneShot(Clip);
  else
    log::error("{}: no audio source to play the coin's sound", Component::describe());
  // One flag does two jobs: it turns away later entries and lets update() start lifting the coin.
  AnimateNow = true;
  invoke("DestroyIt", 0.5);
}

void CoinPickup::update() {
  if (!AnimateNow) return;
  Vec3 p = transform().position();
  // A 0.02 second frame gives 5 x 0.02 = 0.1, a rise of 1 unit; the clamp limits a long frame to
  // 10 units.
  p.y += 10 * std::clamp(5 * Time::deltaTime(), 0.0f, 1.0f);
  transform().setPosition(p);
}

void CoinPickup::DestroyIt() { engine().destroy(&gameObject()); }

void TweenonTrigger::describe(Type<TweenonTrigger>& t) { t.field("_anim", &TweenonTrigger::_anim); }

void TweenonTrigger::onTriggerEnter(Collider& other) {
  // The tag is tested first, so colliders with another tag are not handed to inside_.
  if (!other.compareTag(kPlayerTag) || !inside_.enter(other)) return;
  if (TweenAnimation* anim = _anim.get())
    anim->play();
  else
    log::error("{}: _anim is not set", Component::describe());
}

void TweenonTrigger::onTriggerExit(Collider& other) {
  // Leaving is decided by inside_ and not by the tag, so a vehicle that lost the tag while inside
  // still resets the tween.
  if (!inside_.exit(other)) return;
  if (TweenAnimation* anim = _anim.get()) {
    anim->rewind();
    anim->pause();
  }
}

void TweenonTrigger::onDisable() { inside_.clear(); }

void IgnoreCollision::describe(Type<IgnoreCollision>& t) {
  t.field("car1Array", &IgnoreCollision::car1Array)
      .field("car2Array", &IgnoreCollision::car2Array)
      .field("car3Array", &IgnoreCollision::car3Array)
      .field("car4Array", &IgnoreCollision::car4Array)
      .field("truck", &IgnoreCollision::truck);
}

void IgnoreCollision::start() {
  GameObject* truckObj = truck.get();
  if (!truckObj) {
    log::error("{}: truck is not set", Component::describe());
    return;
  }
  // A vehicle's colliders sit on the parts below it, so every collider of
  // the truck is kept from every collider of each car.
  const std::vector<Collider*> truckColliders = truckObj->getComponentsInChildren<Collider>();
  if (truckColliders.empty()) log::error("{}: the truck has no collider", Component::describe());
  // Empty slots are skipped. Three truck colliders and four on a car make twelve ignored pairs;
  // colliders added after start are not covered.
  for (auto& car : car1Array) {
    GameObject* carObj = car.get();
    if (!carObj) continue;
    for (Collider* c : carObj->getComponentsInChildren<Collider>())
      for (Collider* t : truckColliders) Physics::ignoreCollision(*t, *c);
  }
}

}  // namespace at
