#pragma once
// Interface layout: where every interface object sits on the screen, and the
// order in which the interface is drawn (and hit-tested, back to front).
//
// Units: an object's RectTransform is in canvas units; the root canvas maps
// canvas units to screen pixels by its scale factor (see Canvas). Screen
// rectangles are pixels, origin bottom-left, y up.
//
// Each object's own Transform adds to its layout: its local position (x, y)
// moves it and its local scale scales it about its pivot, in its parent's
// canvas units, so tweens and effects can move and pulse interface objects.
// An object under a canvas without a RectTransform is laid out as a default
// one (centred on its parent, 100 x 100).
#include <vector>

#include "platform/engine/Math.h"

namespace at {

class Canvas;
class Engine;
class GameObject;
class Graphic;

struct UiRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  UiRect intersect(const UiRect& o) const;
  bool operator==(const UiRect&) const = default;
};

// One drawable interface element of this frame.
struct UiItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // its root canvas
  UiRect rect;               // screen pixels
  float pixelScale = 1;      // screen pixels per canvas unit of the element (font sizes)
  float rotation = 0;        // degrees counter-clockwise (drawing only)
  bool clipped = false;      // cut to `clip` (scroll views)
  UiRect clip;
};

// Every visible graphic (active, enabled, under enabled canvases) in draw
// order, back to front: screen-space canvases ordered by render mode (camera
// canvases beneath overlay ones), then sorting order, then scene order; within
// a canvas, depth first in hierarchy order.
std::vector<UiItem> collectUi(const Engine& e, Vec2 screenSize);

// Where one object sits on the screen (its canvas need not be enabled).
// An object outside any canvas is laid out on a full-screen canvas of scale 1.
UiRect screenRectOf(const GameObject& obj, Vec2 screenSize);
// Screen pixels per canvas unit at this object.
float pixelScaleOf(const GameObject& obj, Vec2 screenSize);

}  // namespace at
