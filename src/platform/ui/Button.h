#pragma once
// A push button. Scene events: "onClick" (pointer down and up on it),
// "onPointerDown" and "onPointerUp" (hold-to-operate buttons: pressed and
// released). Code and scripts press it through click(), pointerDown() and
// pointerUp() (ops "click", "pointerDown", "pointerUp"); like a finger they do
// nothing while the button is not interactable, except that a held button
// can always be released.
//
// A held button that is disabled or deactivated (its panel hidden, the game
// paused) is released at once, so a machine never keeps moving with no
// finger on its button.
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace at {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
  AT_COMPONENT(Button, Selectable)
 public:
  static void describe(Type<Button>& t);

  SceneEvent onClick;
  SceneEvent onDown;  // scene field "onPointerDown"
  SceneEvent onUp;    // scene field "onPointerUp"

  void click();
  void pointerDown();
  void pointerUp();
  bool held() const { return pressed_; }

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;
  void onSubmit() override;
  void onDisable() override;
};

}  // namespace at
