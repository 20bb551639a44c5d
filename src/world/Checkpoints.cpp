/*
 * Walks a list of checkpoint objects with one index, counter, which climbs from its scene value to
 * the list size, where the sequence is over and nothing is shown. CheckpointObject calls Triggered
 * when a tagged collider enters; Triggered hides the list, advances counter and shows the next
 * entry. The caller is not compared with counter, so whichever checkpoint reports moves the
 * sequence on by one.
 */
#include "world/Checkpoints.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenAnimation.h"

namespace at {

AT_REGISTER(Checkpoints)

void Checkpoints::describe(Type<Checkpoints>& t) {
  t.field("Checkpoint", &Checkpoints::Checkpoint)
      .field("counter", &Checkpoints::counter)
      .field("ExtraCars", &Checkpoints::ExtraCars)
      .field("isOnce", &Checkpoints::isOnce)
      .field("Player", &Checkpoints::Player)
      .op("Triggered", &Checkpoints::Triggered)
      .op("UnFreezCar", &Checkpoints::UnFreezCar);
}

void Checkpoints::start() {
  isOnce = true;
  hideAll();
  // An empty list also ends here, since 0 >= 0, and everything stays hidden.
  if (counter < 0 || counter >= static_cast<int>(Checkpoint.size())) {
    log::error("{}: counter {} is not a checkpoint of the sequence ({} entries)", describe(), counter,
               Checkpoint.size());
    return;
  }
  if (auto* first = Checkpoint[static_cast<std::size_t>(counter)].get()) first->setActive(true);
}

void Checkpoints::hideAll() {
  for (auto& c : Checkpoint)
    if (c) c->setActive(false);
}

void Checkpoints::Triggered() {
  hideAll();
  if (auto* sound = getComponent<AudioSource>()) sound->play();
  const int count = static_cast<int>(Checkpoint.size());
  if (counter >= count) return;
  ++counter;
  // With three entries, passing the last one moves counter from 2 to 3, so there is no next entry
  // to show.
  if (counter < count)
    if (auto* next = Checkpoint[static_cast<std::size_t>(counter)].get()) next->setActive(true);
  // isOnce stays true while ExtraCars is unset, so cars assigned later are hidden by the next
  // pass.
  if (isOnce && ExtraCars) {
    ExtraCars->setActive(false);
    isOnce = false;
  }
}

void Checkpoints::UnFreezCar() {
  auto* body = Player ? Player->getComponent<Rigidbody>() : nullptr;
  if (!body) {
    log::info("{}: no player rigid body to release", describe());
    return;
  }
  body->constraints = RigidbodyConstraints::None;
}

AT_REGISTER(CheckpointObject)

void CheckpointObject::describe(Type<CheckpointObject>& t) {
  t.field("_Checkpoint", &CheckpointObject::_Checkpoint)
      .field("anim", &CheckpointObject::anim)
      .field("isAnimationRequired", &CheckpointObject::isAnimationRequired);
}

void CheckpointObject::start() { _Checkpoint = engine().findObjectOfType<Checkpoints>(); }

void CheckpointObject::onTriggerEnter(Collider& other) {
  // Null when no Checkpoints was found at start; entering then does nothing.
  if (!_Checkpoint) return;
  if (!other.compareTag("Player") && !other.compareTag("Trailer")) return;
  _Checkpoint->Triggered();
  if (isAnimationRequired && anim) anim->play();
}

}  // namespace at
