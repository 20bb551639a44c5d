/*
 * Passes calls and the hiding of an object on to events wired in the scene. One relay fires at
 * once when called, the other after a delay that begins in onDisable().
 */
#include "effects/EventRelays.h"

namespace at {

AT_REGISTER(CustomEventCaller)
AT_REGISTER(OnDisableEvent)

void CustomEventCaller::describe(Type<CustomEventCaller>& t) {
  t.field("eventToCAll", &CustomEventCaller::eventToCAll)
      .op("callTheEvent", &CustomEventCaller::callTheEvent)
      .op("setIntensityOfBlur", &CustomEventCaller::setIntensityOfBlur);
}

void CustomEventCaller::callTheEvent() { eventToCAll.invoke(); }

void CustomEventCaller::setIntensityOfBlur(float) {}

void OnDisableEvent::describe(Type<OnDisableEvent>& t) {
  t.field("TimeDelayToExecute", &OnDisableEvent::TimeDelayToExecute)
      .range(0, 1e6)
      .field("TaskToPerform", &OnDisableEvent::TaskToPerform)
      .op("TaskToPerformMethod", &OnDisableEvent::TaskToPerformMethod);
}

// The delayed call goes by name, so the string must match the operation registered in describe().
void OnDisableEvent::onDisable() { invoke("TaskToPerformMethod", TimeDelayToExecute); }

void OnDisableEvent::TaskToPerformMethod() { TaskToPerform.invoke(); }

}  // namespace at
