/*
 * Maps pointer positions, directional moves and script calls to a value between two limits, and
 * moves the fill and handle anchors to match. Pointer input becomes a share of the track, then a
 * value through setNormalizedValue(), and ends in the same set() from ValueTrack as a direct
 * assignment. Drawing goes the other way, from the value back to a share.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/input/Input.h"

namespace at {

AT_REGISTER(Slider)

// ValueTrack reads the direction by its order.
static_assert(static_cast<int>(SliderDirection::RightToLeft) == 1 &&
              static_cast<int>(SliderDirection::BottomToTop) == 2 &&
              static_cast<int>(SliderDirection::TopToBottom) == 3);

void Slider::describe(Type<Slider>& t) {
  t.property("minValue", &Slider::minValue, &Slider::setMinValue)
      .property("maxValue", &Slider::maxValue, &Slider::setMaxValue)
      .property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
      .property("value", &Slider::value, &Slider::setValue)
      .property("normalizedValue", &Slider::normalizedValue, &Slider::setNormalizedValue)
      .field("direction", &Slider::direction)
      .field("onValueChanged", &Slider::onValueChanged)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .op("setValue", &Slider::setValue)
      .op("setValueWithoutNotify", &Slider::setValueWithoutNotify);
}

float Slider::settle(float v) const {
  // Limits are tested one by one because the setters change them separately, so the minimum may
  // exceed the maximum for a while. std::clamp is undefined then; here 3 with limits 5 and 1 gives
  // 5.
  if (v < min_)
    v = min_;
  else if (v > max_)
    v = max_;
  if (whole_) v = std::round(v);
  return v;
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
  // Equal limits leave no range to divide by.
  if (max_ == min_) return 0;
  return (value_ - min_) / (max_ - min_);
}

void Slider::setNormalizedValue(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  setValue(min_ + (max_ - min_) * t);
}

void Slider::setMinValue(float v) {
  min_ = v;
  // Brings the current value into the new range. On an unattached object only the limit is stored,
  // and awake() settles the value later.
  if (gameObject().attached()) set(value_, true);
}

void Slider::setMaxValue(float v) {
  max_ = v;
  if (gameObject().attached()) set(value_, true);
}

void Slider::setWholeNumbers(bool w) {
  whole_ = w;
  if (gameObject().attached()) set(value_, true);
}

void Slider::setFromPointer(Vec2 pos) {
  UiRect r = screenRectOf(gameObject(), input().screenSize());
  float len = horizontal() ? r.width() : r.height();
  if (len <= 0) return;
  // On a track from x = 100 to 300, a press at 150 gives 0.25, or 0.75 when reversed. Positions
  // past the ends are clamped in setNormalizedValue().
  float t = horizontal() ? (pos.x - r.min.x) / len : (pos.y - r.min.y) / len;
  if (reversed()) t = 1 - t;
  setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  if (isInteractable()) setFromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
  if (isInteractable()) setFromPointer(e.position);
}

void Slider::onMove(MoveDirection d) {
  if (!isInteractable()) return;
  // A range of 0 to 50 moves by 5 per press, or by 1 with whole numbers. A move that stepAlong()
  // does not take goes on to navigation.
  if (!stepAlong(d, whole_ ? 1.0f : (max_ - min_) * 0.1f)) Selectable::onMove(d);
}

void Slider::updateVisuals() {
  float t = normalizedValue();
  int axis = horizontal() ? 0 : 1;
  if (RectTransform* fill = fillRect.get()) {
    // At a share of 0.25 the fill covers 0 to 0.25, or 0.75 to 1 when reversed. The anchors of the
    // other axis are left alone.
    fill->anchorMin[axis] = reversed() ? 1 - t : 0;
    fill->anchorMax[axis] = reversed() ? 1 : t;
  }
  if (RectTransform* handle = handleRect.get()) {
    float at = reversed() ? 1 - t : t;
    handle->anchorMin[axis] = at;
    handle->anchorMax[axis] = at;
  }
}

void Slider::awake() {
  Selectable::awake();
  value_ = settle(value_);
  updateVisuals();
}

}  // namespace at
