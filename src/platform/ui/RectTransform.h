#pragma once
// The layout rectangle of an interface object, relative to its parent's:
// anchors (fractions of the parent rect), pivot (fraction of its own rect),
// anchored position (pivot offset from the anchor point) and size delta (its
// size beyond the anchors' span), all in canvas units, as layout tools use.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/UiLayout.h"

namespace at {

class RectTransform : public Component {
  AT_COMPONENT(RectTransform, Component)
 public:
  static void describe(Type<RectTransform>& t);

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  // Stretches over the whole parent rect.
  void stretch();
  // Its rect inside a parent rect of `parentSize`, relative to the parent's
  // lower-left corner, in canvas units (transform offset not included).
  UiRect rectIn(Vec2 parentSize) const;
  // Its screen rectangle now (uses the input service's screen size).
  UiRect screenRect() const;
  // Its size in canvas units now.
  Vec2 size() const;
};

}  // namespace at
