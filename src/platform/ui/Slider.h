#pragma once
// A slider between minValue and maxValue. Setting the value (from code, a
// pointer, navigation or a script) clamps it, rounds it for whole numbers
// and, when it changed, fires "onValueChanged" with the new value (a float)
// as the dynamic argument. Values applied while a scene is being built do
// not fire the event.
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ValueTrack.h"

namespace at {

AT_ENUM_CLASS(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider : public Selectable, public DragHandler, private ValueTrack<Slider> {
  AT_COMPONENT(Slider, Selectable)
 public:
  static void describe(Type<Slider>& t);

  SliderDirection direction = SliderDirection::LeftToRight;
  SceneEvent onValueChanged;
  // Optional visuals that follow the value: the fill stretches from the
  // start to the value, the handle sits at the value.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  float value() const { return value_; }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setMinValue(float v);
  void setMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool w);

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  bool dragsAtOnce() const override { return true; }
  void onMove(MoveDirection d) override;
  void awake() override;

 private:
  friend class ValueTrack<Slider>;
  // Clamped to the range, rounded for whole numbers.
  float settle(float v) const;
  void setFromPointer(Vec2 screenPos);
  void updateVisuals();

  float min_ = 0, max_ = 1;
  bool whole_ = false;
};

}  // namespace at
