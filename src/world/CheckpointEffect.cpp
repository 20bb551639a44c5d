/*
 * Gives scene events a named op, Played, that starts one particle effect, or logs an error and
 * does nothing when the effect is not set.
 */
#include "world/CheckpointEffect.h"

#include "platform/log/Log.h"
#include "platform/looks/ParticleEffect.h"

namespace at {

AT_REGISTER(CheckpointEffect)

void CheckpointEffect::describe(Type<CheckpointEffect>& t) {
  t.field("_checkpointEffect", &CheckpointEffect::_checkpointEffect).op("Played", &CheckpointEffect::Played);
}

void CheckpointEffect::Played() {
  if (!_checkpointEffect) {
    log::error("{}: _checkpointEffect is not set", describe());
    return;
  }
  _checkpointEffect->play();
}

}  // namespace at
