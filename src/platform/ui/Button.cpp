/*
 * Turns pointer, submit and scripted presses into the button's scene events. The pointer handlers
 * forward to click(), pointerDown() and pointerUp(); the last two share pressed_, so a release
 * without a press sends nothing.
 */
#include "platform/ui/Button.h"

namespace at {

AT_REGISTER(Button)

void Button::describe(Type<Button>& t) {
  t.field("onClick", &Button::onClick)
      .field("onPointerDown", &Button::onDown)
      .field("onPointerUp", &Button::onUp)
      .op("click", &Button::click)
      .op("pointerDown", &Button::pointerDown)
      .op("pointerUp", &Button::pointerUp)
      .op("held", &Button::held);
}

void Button::click() {
  if (!isInteractable()) return;
  onClick.invoke();
}

void Button::pointerDown() {
  // A second press while held is dropped, so a finger and a key together send one onDown.
  if (!isInteractable() || pressed_) return;
  pressed_ = true;
  refreshTint();
  onDown.invoke();
}

void Button::pointerUp() {
  if (!pressed_) return;
  pressed_ = false;
  refreshTint();
  onUp.invoke();
}

void Button::onPointerDown(const PointerEvent&) {
  if (!isInteractable()) return;
  if (navigation != Navigation::None) select();
  pointerDown();
}

void Button::onPointerUp(const PointerEvent&) { pointerUp(); }

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::onSubmit() { click(); }

void Button::onDisable() {
  pointerUp();
  Selectable::onDisable();
}

}  // namespace at
