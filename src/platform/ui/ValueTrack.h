#pragma once
// The value logic that the slider and the scroll bar share, written once:
// which way the control runs, setting its value with or without the change
// event, and the step a navigation move takes along it.
//
// While a scene is being built a control's fields arrive in any order, so a
// value is kept as given and settled (clamped, rounded, quantised) once the
// control wakes; afterwards every value is settled, and a change updates the
// visuals and, unless asked not to, fires "onValueChanged" with the new value.
//
// `Control` provides direction (an enumeration ordered LeftToRight,
// RightToLeft, BottomToTop, TopToBottom), onValueChanged, settle(v) and
// updateVisuals().
#include "platform/reflect/Value.h"
#include "platform/ui/PointerEvent.h"

namespace at {

template <typename Control>
class ValueTrack {
 protected:
  float value_ = 0;

  bool horizontal() const {
    const int d = static_cast<int>(self().direction);
    return d == 0 || d == 1;
  }
  bool reversed() const {
    const int d = static_cast<int>(self().direction);
    return d == 1 || d == 3;
  }

  void set(float v, bool notify) {
    Control& c = self();
    if (!c.gameObject().attached()) {
      value_ = v;
      return;
    }
    const float settled = c.settle(v);
    if (settled == value_) return;
    value_ = settled;
    c.updateVisuals();
    if (notify) c.onValueChanged.invoke(Value(value_));
  }

  // A move along the control's axis steps the value (towards the end the
  // move points at); true when it did, false for a move across the axis.
  bool stepAlong(MoveDirection d, float step) {
    const bool along = horizontal() ? (d == MoveDirection::Left || d == MoveDirection::Right)
                                    : (d == MoveDirection::Up || d == MoveDirection::Down);
    if (!along) return false;
    bool increase = d == MoveDirection::Right || d == MoveDirection::Up;
    if (reversed()) increase = !increase;
    set(value_ + (increase ? step : -step), true);
    return true;
  }

 private:
  Control& self() { return static_cast<Control&>(*this); }
  const Control& self() const { return static_cast<const Control&>(*this); }
};

}  // namespace at
