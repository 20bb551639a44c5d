/*
 * Rotates the Barrier arm between two poses as colliders tagged "Player" enter and leave the
 * trigger, both hooks going through swingTo.
 */
#include "modes/parking/ParkingGate.h"

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenManager.h"

namespace at {

AT_REGISTER(ParkingGate)

void ParkingGate::describe(Type<ParkingGate>& t) {
  t.field("Barrier", &ParkingGate::Barrier)
      .field("Open", &ParkingGate::Open)
      .field("Close", &ParkingGate::Close);
}

void ParkingGate::swingTo(const Vec3& euler) {
  if (!Barrier) {
    log::error("{}: no Barrier arm to swing", describe());
    return;
  }
  // The angles are local to the arm's parent, so the same Open and Close values work whichever way
  // the gate faces.
  tween::localRotate(Barrier->transform(), euler, kSwingSeconds);
}

void ParkingGate::onTriggerEnter(Collider& other) {
  if (other.compareTag("Player")) swingTo(Open);
}

void ParkingGate::onTriggerExit(Collider& other) {
  if (other.compareTag("Player")) swingTo(Close);
}

}  // namespace at
