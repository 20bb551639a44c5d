#pragma once
// Base of the interactive controls (Button, Slider, Scrollbar): the
// interactable flag, the state tint of its target graphic, selection and
// keyboard / pad navigation between controls.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvent.h"

namespace at {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  static void describe(Type<ColorBlock>& t);
};

AT_ENUM_CLASS(Navigation, None, Automatic, Explicit)

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler, public MoveHandler {
  AT_COMPONENT(Selectable, Component)
 public:
  static void describe(Type<Selectable>& t);

  Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object
  ColorBlock colors;
  Navigation navigation = Navigation::Automatic;
  // Explicit navigation targets.
  Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  // Interactable, enabled and active in the hierarchy.
  bool isInteractable() const;
  bool isPressed() const { return pressed_; }
  bool isSelected() const;
  SelectionState state() const;

  // Makes this the event system's selected object.
  void select();
  // The control that navigation in direction `dir` (screen space) reaches.
  Selectable* findSelectable(Vec2 dir) const;
  Selectable* findSelectableOnLeft() const;
  Selectable* findSelectableOnRight() const;
  Selectable* findSelectableOnUp() const;
  Selectable* findSelectableOnDown() const;

  // Called by the event system when selection changes.
  virtual void onSelect() { refreshTint(); }
  virtual void onDeselect() { refreshTint(); }

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onMove(MoveDirection d) override;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 protected:
  // Applies the colour of the current state to the target graphic.
  void refreshTint();
  bool pressed_ = false;

 private:
  bool interactable_ = true;
};

}  // namespace at
