#pragma once
// Scroll views: RectMask2D cuts the drawing and hit tests of everything below
// its object to its rect; ScrollRect moves a content rect inside a viewport
// rect by dragging or through linked scroll bars.
//
// Normalised position: x 0 shows the content's left end, 1 its right end;
// y 0 shows its bottom, 1 its top. Content smaller than the viewport does not
// move. Dragging stops at the ends (no elastic overshoot).
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace at {

class RectMask2D : public Component {
  AT_COMPONENT(RectMask2D, Component)
 public:
  static void describe(Type<RectMask2D>& t);
};

class ScrollRect : public Component, public DragHandler {
  AT_COMPONENT(ScrollRect, Component)
 public:
  static void describe(Type<ScrollRect>& t);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object's rect
  bool horizontal = true;
  bool vertical = true;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  SceneEvent onValueChanged;  // dynamic argument: the normalised position (Vec2)

  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float x);
  void setVerticalNormalizedPosition(float y);
  // Moves the content by a screen-pixel delta, stopping at the ends.
  void scrollBy(Vec2 pixels);

  void onDrag(const PointerEvent& e) override;
  void start() override;
  void lateUpdate() override;

 private:
  struct Extents {
    UiRect view, content;  // screen pixels
    float pixelScale = 1;  // pixels per canvas unit of the content's parent
    bool valid = false;
  };
  Extents extents() const;
  void moveContent(Vec2 pixels);
  void syncScrollbars();

  bool syncing_ = false;
  Vec2 lastPosition_{-1.0f};
};

}  // namespace at
