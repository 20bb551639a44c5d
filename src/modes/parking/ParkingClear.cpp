/*
 * Fires OnReached for each trigger entry tagged "Player"; no flag is kept, and TriggerEvent is
 * also an op that skips the tag check.
 */
#include "modes/parking/ParkingClear.h"

#include "platform/physics/Collider.h"

namespace at {

AT_REGISTER(ParkingClear)

void ParkingClear::describe(Type<ParkingClear>& t) {
  t.field("OnReached", &ParkingClear::OnReached).op("TriggerEvent", &ParkingClear::TriggerEvent);
}

void ParkingClear::onTriggerEnter(Collider& other) {
  if (other.compareTag("Player")) TriggerEvent();
}

void ParkingClear::TriggerEvent() { OnReached.invoke(); }

}  // namespace at
