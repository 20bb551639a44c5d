/*
 * Turns anchors, pivot and offsets into a rectangle within the parent, and converts the laid-out
 * screen rectangle back to canvas units.
 */
#include "platform/ui/RectTransform.h"

#include "platform/input/Input.h"

namespace at {

AT_REGISTER(RectTransform)

void RectTransform::describe(Type<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .op("stretch", &RectTransform::stretch);
}

void RectTransform::stretch() {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  anchoredPosition = Vec2(0.0f);
  sizeDelta = Vec2(0.0f);
}

UiRect RectTransform::rectIn(Vec2 parentSize) const {
  Vec2 amin = anchorMin * parentSize;
  Vec2 amax = anchorMax * parentSize;
  Vec2 size = (amax - amin) + sizeDelta;
  // In a parent 200 wide, anchors 0 and 1, pivot 0.5 and sizeDelta 28 give size 228, pivot at 100
  // and min -14: 14 units over each side.
  Vec2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
  Vec2 min = pivotPos - pivot * size;
  return {min, min + size};
}

UiRect RectTransform::screenRect() const { return screenRectOf(gameObject(), input().screenSize()); }

Vec2 RectTransform::size() const {
  float s = pixelScaleOf(gameObject(), input().screenSize());
  Vec2 px = screenRect().size();
  // A scale of zero cannot be divided by, so the pixel size is returned.
  return s > 0 ? px / s : px;
}

}  // namespace at
