/*
 * The order of the parent's children is the only state of the chain. The loader hides the children
 * and then keeps showing child 0, while a passed checkpoint plays its effects, fires its event and
 * schedules its own destruction. The two sides never call each other: the loader's next poll after
 * the destruction finds the new first child.
 */
#include "world/CheckpointChain.h"

#include "core/GameControllerNEW.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/looks/ParticleEffect.h"
#include "platform/physics/Collider.h"

namespace at {

AT_REGISTER(CheckpointsLoader)

void CheckpointsLoader::describe(Type<CheckpointsLoader>& t) {
  t.op("activeCheckPoint", &CheckpointsLoader::activeCheckPoint);
}

// The last child keeps the state it was authored with.
void CheckpointsLoader::start() {
  const int count = transform().childCount();
  // With four children this hides 0, 1 and 2; with one or none it hides nothing.
  for (int i = 0; i + 1 < count; ++i) transform().child(i)->gameObject().setActive(false);
  // The first call also waits one interval, so a hidden first checkpoint appears 1 s after start.
  invokeRepeating("activeCheckPoint", kPollInterval, kPollInterval);
}

void CheckpointsLoader::activeCheckPoint() {
  // Showing a child that is already active is harmless, so the poll needs no memory of what it
  // showed last. An empty chain gives null and is skipped.
  if (Transform* first = transform().child(0)) first->gameObject().setActive(true);
}

AT_REGISTER(enterCheckpoint)

void enterCheckpoint::describe(Type<enterCheckpoint>& t) {
  t.field("onCheckpointEnter", &enterCheckpoint::onCheckpointEnter)
      .op("CheckpointCompleted", &enterCheckpoint::CheckpointCompleted);
}

void enterCheckpoint::onTriggerEnter(Collider& other) {
  if (other.compareTag("Player") || other.compareTag("Truck") || other.compareTag("PlayerCar"))
    CheckpointCompleted();
}

void enterCheckpoint::CheckpointCompleted() {
  GameControllerNEW* game = GameControllerNEW::instance.get();
  GameObject* cash = game ? game->CashParticles.get() : nullptr;
  if (cash) {
    if (auto* burst = cash->getComponent<ParticleEffect>()) burst->play();
    if (auto* sound = cash->getComponent<AudioSource>()) sound->play();
  } else {
    // Missing particles cost only the effect: the event and the destruction below still happen, so
    // the chain moves on.
    log::info("{}: no cash particles to play", describe());
  }
  onCheckpointEnter.invoke();
  engine().destroy(&gameObject(), kCheckpointDestroyDelay);
}

AT_REGISTER(enterCheckpointNEW)

void enterCheckpointNEW::describe(Type<enterCheckpointNEW>& t) {
  t.field("isBone", &enterCheckpointNEW::isBone)
      .field("CoinsEffect", &enterCheckpointNEW::CoinsEffect)
      .field("BonesEffect", &enterCheckpointNEW::BonesEffect)
      .field("onCheckpointEnter", &enterCheckpointNEW::onCheckpointEnter)
      .op("CheckpointCompleted", &enterCheckpointNEW::CheckpointCompleted);
}

void enterCheckpointNEW::onTriggerEnter(Collider& other) {
  if (other.compareTag("Player")) CheckpointCompleted();
}

void enterCheckpointNEW::CheckpointCompleted() {
  onCheckpointEnter.invoke();
  // Only the effect of the chosen kind is looked at; if it is not set, the checkpoint still
  // completes.
  if (ParticleEffect* effect = isBone ? BonesEffect.get() : CoinsEffect.get()) effect->play();
  engine().destroy(&gameObject(), kCheckpointDestroyDelay);
  // The destruction above is delayed by 0.1 s, so this object can still be searched from here. A
  // source on the parent is not destroyed with the checkpoint.
  if (auto* sound = gameObject().getComponentInParent<AudioSource>()) sound->play();
}

}  // namespace at
