#pragma once
// A scroll bar: value 0..1 (the scrolled position), size 0..1 (the visible
// share, the handle's length), optional steps. Changing the value fires
// "onValueChanged" with the new value; values applied while a scene is being
// built do not fire it.
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ValueTrack.h"

namespace at {

AT_ENUM_CLASS(ScrollbarDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Scrollbar : public Selectable, public DragHandler, private ValueTrack<Scrollbar> {
  AT_COMPONENT(Scrollbar, Selectable)
 public:
  static void describe(Type<Scrollbar>& t);

  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  SceneEvent onValueChanged;
  Ref<RectTransform> handleRect;

  float value() const { return value_; }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float size() const { return size_; }
  void setSize(float s);
  int numberOfSteps() const { return steps_; }
  void setNumberOfSteps(int n);

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  bool dragsAtOnce() const override { return true; }
  void onMove(MoveDirection d) override;
  void awake() override;

 private:
  friend class ValueTrack<Scrollbar>;
  // Within 0..1, on a step when there are steps.
  float settle(float v) const;
  void updateVisuals();
  float valueAt(Vec2 screenPos) const;

  float size_ = 0.2f;
  int steps_ = 0;  // 0 or 1: continuous
  float grabOffset_ = 0;
};

}  // namespace at
