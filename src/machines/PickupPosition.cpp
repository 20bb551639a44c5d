/*
 * Publishes the pick-up event and the operation that fires it by name.
 */
#include "machines/PickupPosition.h"

namespace at {

AT_REGISTER(PickupPosition)

void PickupPosition::describe(Type<PickupPosition>& t) {
  t.field("onPickup", &PickupPosition::onPickup).op("PickupObject", &PickupPosition::PickupObject);
}

}  // namespace at
