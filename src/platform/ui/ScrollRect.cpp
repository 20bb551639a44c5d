/*
 * Scrolls a content rectangle behind a viewport and keeps the scrollbars in step with it. Drags,
 * scrollbar changes and calls from code each become a pixel move, which moveContent turns into a
 * change of the content's anchored position. syncScrollbars then measures the result afresh,
 * updates the bars and reports a changed position. The content's place is the only source of
 * truth: the normalized position is derived from it on every call.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/input/Input.h"

namespace at {

AT_REGISTER(RectMask2D)
AT_REGISTER(ScrollRect)

void RectMask2D::describe(Type<RectMask2D>&) {}

void ScrollRect::describe(Type<ScrollRect>& t) {
  t.field("content", &ScrollRect::content)
      .field("viewport", &ScrollRect::viewport)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .field("verticalScrollbar", &ScrollRect::verticalScrollbar)
      .field("onValueChanged", &ScrollRect::onValueChanged)
      .property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::setNormalizedPosition)
      .op("setHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition)
      .op("setVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition);
}

ScrollRect::Extents ScrollRect::extents() const {
  Extents x;
  RectTransform* c = content.get();
  if (!c) return x;
  Vec2 screen = input().screenSize();
  const GameObject& viewObj = viewport ? viewport->gameObject() : gameObject();
  x.view = screenRectOf(viewObj, screen);
  x.content = screenRectOf(c->gameObject(), screen);
  const Transform* parent = c->transform().parent();
  // The scale comes from the content's parent, since anchoredPosition is an offset within that
  // parent.
  x.pixelScale = parent ? pixelScaleOf(parent->gameObject(), screen) : 1.0f;
  x.valid = x.pixelScale > 0;
  return x;
}

// 0 puts the content's left or lower edge on the view's, 1 the opposite edges. Content 500 wide in
// a view of 200 has range 300; with its left edge 150 left of the view's, x is 0.5. An axis whose
// content fits stays 0.
Vec2 ScrollRect::normalizedPosition() const {
  Extents x = extents();
  if (!x.valid) return Vec2(0.0f);
  Vec2 range = x.content.size() - x.view.size();
  Vec2 p(0.0f);
  for (int a = 0; a < 2; ++a)
    if (range[a] > 0) p[a] = std::clamp((x.view.min[a] - x.content.min[a]) / range[a], 0.0f, 1.0f);
  return p;
}

void ScrollRect::moveContent(Vec2 pixels) {
  if (pixels == Vec2(0.0f)) return;
  Extents x = extents();
  if (!x.valid) return;
  content->anchoredPosition += pixels / x.pixelScale;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
  Extents x = extents();
  if (!x.valid) return;
  Vec2 range = x.content.size() - x.view.size();
  Vec2 move(0.0f);
  for (int a = 0; a < 2; ++a)
    if (range[a] > 0) move[a] = (x.view.min[a] - std::clamp(p[a], 0.0f, 1.0f) * range[a]) - x.content.min[a];
  moveContent(move);
  syncScrollbars();
}

void ScrollRect::setHorizontalNormalizedPosition(float v) {
  setNormalizedPosition({v, normalizedPosition().y});
}
void ScrollRect::setVerticalNormalizedPosition(float v) {
  setNormalizedPosition({normalizedPosition().x, v});
}

void ScrollRect::scrollBy(Vec2 pixels) {
  Extents x = extents();
  if (!x.valid) return;
  Vec2 range = x.content.size() - x.view.size();
  Vec2 move(0.0f);
  bool axes[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axes[a] || range[a] <= 0) continue;
    // The content's low edge may run from lo to hi, which keeps the view covered. With range 300
    // and the view at 0 that is -300 to 0, so at -280 a move of -50 is cut to -20.
    float lo = x.view.min[a] - range[a], hi = x.view.min[a];
    move[a] = std::clamp(x.content.min[a] + pixels[a], lo, hi) - x.content.min[a];
  }
  moveContent(move);
  syncScrollbars();
}

void ScrollRect::onDrag(const PointerEvent& e) { scrollBy(e.delta); }

void ScrollRect::syncScrollbars() {
  // The flag stays set while listeners run, so neither a bar's change nor a nested call starts
  // another sync.
  if (syncing_) return;
  syncing_ = true;
  Extents x = extents();
  if (x.valid) {
    Vec2 p = normalizedPosition();
    Vec2 view = x.view.size(), full = x.content.size();
    Scrollbar* bars[2] = {horizontalScrollbar.get(), verticalScrollbar.get()};
    for (int a = 0; a < 2; ++a) {
      if (!bars[a]) continue;
      bars[a]->setSize(full[a] > 0 ? std::min(1.0f, view[a] / full[a]) : 1.0f);
      bars[a]->setValueWithoutNotify(p[a]);
    }
    if (p != lastPosition_) {
      // Positions lie in 0..1, so a negative x means none is recorded yet; that first one is
      // stored without notifying.
      bool first = lastPosition_.x < 0;
      lastPosition_ = p;
      if (!first) onValueChanged.invoke(Value(p));
    }
  }
  syncing_ = false;
}

void ScrollRect::start() {
  // The listeners hold a Ref and test it on each call, as the scrollbar may outlast this
  // component.
  Ref<ScrollRect> self(this);
  if (Scrollbar* h = horizontalScrollbar.get())
    h->onValueChanged.addListener([self](const Value& v) {
      ScrollRect* s = self.get();
      if (s && !s->syncing_ && v.isNumber())
        s->setHorizontalNormalizedPosition(static_cast<float>(v.asFloat()));
    });
  if (Scrollbar* vb = verticalScrollbar.get())
    vb->onValueChanged.addListener([self](const Value& v) {
      ScrollRect* s = self.get();
      if (s && !s->syncing_ && v.isNumber())
        s->setVerticalNormalizedPosition(static_cast<float>(v.asFloat()));
    });
  syncScrollbars();
}

// Catches content or view changes that did not come through the scrolling methods.
void ScrollRect::lateUpdate() { syncScrollbars(); }

}  // namespace at
