/*
 * Turns presses, drags, directional moves and script calls into a value from 0 to 1, and shows it
 * by moving the handle's anchors. The setters hand over to set() from ValueTrack, with a flag for
 * notifying, while settle() holds the rule for legal values. A drag depends on the press before
 * it, which leaves the grab offset that onDrag() subtracts.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/input/Input.h"

namespace at {

AT_REGISTER(Scrollbar)

// ValueTrack reads the direction by its order.
static_assert(static_cast<int>(ScrollbarDirection::RightToLeft) == 1 &&
              static_cast<int>(ScrollbarDirection::BottomToTop) == 2 &&
              static_cast<int>(ScrollbarDirection::TopToBottom) == 3);

void Scrollbar::describe(Type<Scrollbar>& t) {
  t.property("value", &Scrollbar::value, &Scrollbar::setValue)
      .property("size", &Scrollbar::size, &Scrollbar::setSize)
      .property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::setNumberOfSteps)
      .field("direction", &Scrollbar::direction)
      .field("onValueChanged", &Scrollbar::onValueChanged)
      .field("handleRect", &Scrollbar::handleRect)
      .op("setValue", &Scrollbar::setValue)
      .op("setValueWithoutNotify", &Scrollbar::setValueWithoutNotify);
}

float Scrollbar::settle(float v) const {
  v = std::clamp(v, 0.0f, 1.0f);
  // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. Counts of 0 and 1 skip this, which also avoids
  // a division by zero.
  if (steps_ > 1) v = std::round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
  return v;
}

void Scrollbar::setValue(float v) { set(v, true); }
void Scrollbar::setValueWithoutNotify(float v) { set(v, false); }

void Scrollbar::setSize(float s) {
  size_ = std::clamp(s, 0.0f, 1.0f);
  if (gameObject().attached()) updateVisuals();
}

void Scrollbar::setNumberOfSteps(int n) {
  steps_ = std::max(0, n);
  if (gameObject().attached()) set(value_, true);
}

// The value that puts the handle's centre under a screen position.
float Scrollbar::valueAt(Vec2 pos) const {
  // On a 200 pixel track with size 0.2 the handle is 40 long and travels 160, so a press 100
  // pixels in gives (100 - 20) / 160 = 0.5. The result is not clamped here and can leave 0..1 near
  // the ends.
  UiRect r = screenRectOf(gameObject(), input().screenSize());
  float len = horizontal() ? r.width() : r.height();
  float handle = len * size_;
  float travel = len - handle;
  if (travel <= 0) return 0;
  float p = horizontal() ? pos.x - r.min.x : pos.y - r.min.y;
  float t = (p - handle * 0.5f) / travel;
  return reversed() ? 1 - t : t;
}

void Scrollbar::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  if (!isInteractable()) return;
  // Grabbing the handle keeps it under the finger; a press beside it jumps there.
  float at = valueAt(e.position);
  // Half the handle's length in value units: 0.1 / 0.8 = 0.125 for size 0.2. The floor keeps the
  // division finite when the handle fills the track.
  float halfSize = size_ * 0.5f / std::max(1e-4f, 1 - size_);
  if (std::abs(at - value_) <= halfSize) {
    grabOffset_ = at - value_;
  } else {
    grabOffset_ = 0;
    setValue(at);
  }
}

void Scrollbar::onDrag(const PointerEvent& e) {
  if (isInteractable()) setValue(valueAt(e.position) - grabOffset_);
}

void Scrollbar::onMove(MoveDirection d) {
  if (!isInteractable()) return;
  if (!stepAlong(d, steps_ > 1 ? 1.0f / static_cast<float>(steps_ - 1) : 0.1f)) Selectable::onMove(d);
}

void Scrollbar::updateVisuals() {
  RectTransform* handle = handleRect.get();
  if (!handle) return;
  int axis = horizontal() ? 0 : 1;
  float start = value_ * (1 - size_);
  // Mirrors the span, not just its start: size 0.2 and start 0.2 become 0.6, so the handle covers
  // 0.6 to 0.8.
  if (reversed()) start = 1 - size_ - start;
  handle->anchorMin[axis] = start;
  handle->anchorMax[axis] = start + size_;
}

void Scrollbar::awake() {
  Selectable::awake();
  size_ = std::clamp(size_, 0.0f, 1.0f);
  value_ = settle(value_);
  updateVisuals();
}

}  // namespace at
