/*
 * Fires its scene event on every enable, so reactivating the object fires it again.
 */
#include "world/TimelineEndRelay.h"

namespace at {

AT_REGISTER(TimelineEndRelay)

void TimelineEndRelay::describe(Type<TimelineEndRelay>& t) {
  t.field("onEndPlayable", &TimelineEndRelay::onEndPlayable);
}

void TimelineEndRelay::onEnable() { onEndPlayable.invoke(); }

}  // namespace at
