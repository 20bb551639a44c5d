/*
 * Lists the pointer event's members for the reflection layer; a member left out of this chain is
 * not registered under a name here.
 */
#include "platform/ui/PointerEvent.h"

namespace at {

void PointerEvent::describe(Type<PointerEvent>& t) {
  t.name("PointerEvent")
      .field("pointerId", &PointerEvent::pointerId)
      .field("position", &PointerEvent::position)
      .field("delta", &PointerEvent::delta)
      .field("pressPosition", &PointerEvent::pressPosition)
      .field("dragging", &PointerEvent::dragging)
      .field("target", &PointerEvent::target)
      .field("pressed", &PointerEvent::pressed);
}

}  // namespace at
