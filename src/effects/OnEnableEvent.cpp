/*
 * Fires one event on enabling or at start, and optionally a second one after a delay counted from
 * enabling.
 */
#include "effects/OnEnableEvent.h"

namespace at {

AT_REGISTER(OnEnableEvent)

void OnEnableEvent::describe(Type<OnEnableEvent>& t) {
  t.field("_Event", &OnEnableEvent::_Event)
      .field("CallEventOfTime", &OnEnableEvent::CallEventOfTime)
      .field("_timeToCallEvent", &OnEnableEvent::_timeToCallEvent)
      .field("_EventAfterSomeTime", &OnEnableEvent::_EventAfterSomeTime)
      .field("OnstartEvent", &OnEnableEvent::OnstartEvent)
      .op("callTimeEvent", &OnEnableEvent::callTimeEvent);
}

void OnEnableEvent::onEnable() {
  // With OnstartEvent set, start() fires the event instead, so it does not repeat on later
  // enablings; the delayed event follows either way.
  if (!OnstartEvent) _Event.invoke();
  if (CallEventOfTime) invoke("callTimeEvent", _timeToCallEvent);
}

void OnEnableEvent::start() {
  if (OnstartEvent) _Event.invoke();
}

void OnEnableEvent::callTimeEvent() { _EventAfterSomeTime.invoke(); }

}  // namespace at
