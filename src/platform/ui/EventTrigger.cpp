/*
 * Forwards pointer events to scene events, and lets an on-screen control hold a named virtual
 * button. EventTrigger passes the whole event record on as the argument. VirtualButton presses on
 * pointer down and releases on pointer up, and remembers in held_ whether a release is still owed.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/engine/Engine.h"
#include "platform/input/VirtualInput.h"

namespace at {

AT_REGISTER(EventTrigger)
AT_REGISTER(VirtualButton)

namespace {
Value asValue(const PointerEvent& e) { return Reflect<PointerEvent>::get(e); }
}  // namespace

void EventTrigger::describe(Type<EventTrigger>& t) {
  // Scene files use the names given here, which differ from the member names because those on...
  // names are already taken by the handler methods.
  t.field("onPointerDown", &EventTrigger::pointerDown)
      .field("onPointerUp", &EventTrigger::pointerUp)
      .field("onPointerClick", &EventTrigger::pointerClick)
      .field("onBeginDrag", &EventTrigger::beginDrag)
      .field("onDrag", &EventTrigger::drag)
      .field("onEndDrag", &EventTrigger::endDrag);
}

void EventTrigger::onPointerDown(const PointerEvent& e) { pointerDown.invoke(asValue(e)); }
void EventTrigger::onPointerUp(const PointerEvent& e) { pointerUp.invoke(asValue(e)); }
void EventTrigger::onPointerClick(const PointerEvent& e) { pointerClick.invoke(asValue(e)); }
void EventTrigger::onBeginDrag(const PointerEvent& e) { beginDrag.invoke(asValue(e)); }
void EventTrigger::onDrag(const PointerEvent& e) { drag.invoke(asValue(e)); }
void EventTrigger::onEndDrag(const PointerEvent& e) { endDrag.invoke(asValue(e)); }

void VirtualButton::describe(Type<VirtualButton>& t) {
  t.field("buttonName", &VirtualButton::buttonName)
      .op("SetDownState", &VirtualButton::SetDownState)
      .op("SetUpState", &VirtualButton::SetUpState);
}

void VirtualButton::SetDownState() {
  held_ = true;
  virtualInput().pressButton(buttonName);
}

void VirtualButton::SetUpState() {
  // Cleared here so that a later onDisable() does not release the button a second time.
  held_ = false;
  virtualInput().releaseButton(buttonName);
}

void VirtualButton::onPointerDown(const PointerEvent&) { SetDownState(); }
void VirtualButton::onPointerUp(const PointerEvent&) { SetUpState(); }

void VirtualButton::onDisable() {
  // Let go of the virtual button too when the control is hidden mid-press.
  if (!held_) return;
  held_ = false;
  // Looks the service up and skips the release when there is none.
  if (auto* vi = engine().service<VirtualInput>()) vi->releaseButton(buttonName);
}

}  // namespace at
