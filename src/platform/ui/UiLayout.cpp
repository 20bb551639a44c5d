/*
 * Computes screen rectangles for interface objects by chaining frames, each an origin, a scale and
 * a local rectangle derived from its parent's. collectUi() works downwards: it sorts the root
 * canvases and walks each tree once, passing frames and clip rectangles to the children and
 * appending graphics in draw order. The single-object queries work upwards instead, recursing
 * through the parents to a root canvas or to the top of the hierarchy. Both routes share
 * childFrame(), so a change to the layout rule belongs there.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace at {
namespace {

// Maps an object's local canvas units to screen pixels: screen = origin +
// scale * local, with the object's pivot at local (0, 0).
struct Frame {
  Vec2 origin{0.0f};
  Vec2 scale{1.0f};
  UiRect local;  // the object's rect in its local units
  float rotation = 0;

  // A negative scale swaps the corners, so they are sorted again. Rotation is left out: the result
  // is the unrotated rectangle.
  UiRect screen() const {
    Vec2 a = origin + scale * local.min;
    Vec2 b = origin + scale * local.max;
    return {glm::min(a, b), glm::max(a, b)};
  }
};

Frame screenFrame(Vec2 screenSize) {
  Frame f;
  f.local = {Vec2(0.0f), screenSize};
  return f;
}

Frame canvasFrame(const Canvas& c, Vec2 screenSize) {
  Frame f;
  float s = c.scaleFactor(screenSize);
  f.scale = Vec2(s);
  f.local = {Vec2(0.0f), c.canvasSize(screenSize)};
  return f;
}

const RectTransform& defaultRect() {
  static const RectTransform r;
  return r;
}

float zRotation(const Transform& t) {
  const Quat& q = t.localRotation();
  // Most interface objects need no angle, and this test spares them the Euler conversion. Other
  // angles are brought to the range up to 180, so 350 becomes -10.
  if (q.x == 0 && q.y == 0 && q.z == 0) return 0;
  float z = t.localEulerAngles().z;
  return z > 180.0f ? z - 360.0f : z;
}

bool isA(const Component& c, const TypeInfo& type) {
  for (const TypeInfo* t = c.typeInfo(); t; t = t->base)
    if (t == &type) return true;
  return false;
}

// The interface components of one object, found in one pass by registered
// type (the layout walk runs every frame over every interface object).
struct Parts {
  const RectTransform* rect = nullptr;
  const Canvas* canvas = nullptr;
  const RectMask2D* mask = nullptr;
  bool hasGraphic = false;

  explicit Parts(const GameObject& obj) {
    static const TypeInfo& rectType = RectTransform::staticType();
    static const TypeInfo& canvasType = Canvas::staticType();
    static const TypeInfo& maskType = RectMask2D::staticType();
    static const TypeInfo& graphicType = Graphic::staticType();
    for (const auto& c : obj.components()) {
      if (c->destroyed()) continue;
      const TypeInfo* t = c->typeInfo();
      if (!t) continue;
      // Exact type matches make the static casts valid without walking the base chain. The first
      // live component of a type wins. Graphics are matched through their bases, since the
      // concrete types derive from Graphic.
      if (t == &rectType) {
        if (!rect) rect = static_cast<const RectTransform*>(c.get());
      } else if (t == &canvasType) {
        if (!canvas) canvas = static_cast<const Canvas*>(c.get());
      } else if (t == &maskType) {
        if (!mask) mask = static_cast<const RectMask2D*>(c.get());
      } else if (isA(*c, graphicType)) {
        hasGraphic = true;
      }
    }
  }
};

Frame childFrame(const Frame& parent, const GameObject& obj, const RectTransform* rt) {
  if (!rt) rt = &defaultRect();
  Vec2 parentSize = parent.local.size();
  UiRect inParent = rt->rectIn(parentSize);  // relative to the parent's lower-left corner
  const Transform& t = obj.transform();
  Vec2 offset(t.localPosition().x, t.localPosition().y);
  Vec2 localScale(t.localScale().x, t.localScale().y);
  Vec2 size = inParent.size();
  // The rectangle is measured from the parent's lower-left corner, but the parent's local zero is
  // its pivot; adding local.min converts between them. For an 800 x 600 canvas at scale 2, a
  // centred 100 x 100 child with pivot 0.5 has its pivot at (400, 300), its origin at (800, 600),
  // and covers x 700 to 900 on screen.
  Vec2 pivotInParent = parent.local.min + inParent.min + rt->pivot * size + offset;

  Frame f;
  f.origin = parent.origin + parent.scale * pivotInParent;
  f.scale = parent.scale * localScale;
  f.local = {-rt->pivot * size, (Vec2(1.0f) - rt->pivot) * size};
  f.rotation = parent.rotation + zRotation(t);
  return f;
}

Frame childFrame(const Frame& parent, const GameObject& obj) {
  return childFrame(parent, obj, obj.getComponent<RectTransform>());
}

Canvas* ownCanvas(const GameObject& obj) { return obj.getComponent<Canvas>(); }

Frame frameOf(const GameObject& obj, Vec2 screenSize) {
  // A nested canvas does not end the recursion; it is laid out like an ordinary child.
  if (Canvas* c = ownCanvas(obj); c && c->isRootCanvas()) return canvasFrame(*c, screenSize);
  const Transform* p = obj.transform().parent();
  Frame parent = p ? frameOf(p->gameObject(), screenSize) : screenFrame(screenSize);
  return childFrame(parent, obj);
}

struct Walker {
  std::vector<UiItem>& out;
  Canvas* root;

  void visit(const GameObject& obj, const Parts& parts, const Frame& f, bool clipped, const UiRect& clip) {
    // A disabled canvas hides its whole subtree, nested canvases included.
    if (parts.canvas && !parts.canvas->enabled()) return;
    UiRect rect = f.screen();
    // Graphics go out before the children are visited, so children are drawn over their parent.
    if (parts.hasGraphic) {
      static const TypeInfo& graphicType = Graphic::staticType();
      for (const auto& c : obj.components()) {
        if (c->destroyed() || !c->enabled() || !isA(*c, graphicType)) continue;
        UiItem item;
        item.graphic = static_cast<Graphic*>(c.get());
        item.canvas = root;
        item.rect = rect;
        item.pixelScale = std::abs(f.scale.y);
        item.rotation = f.rotation;
        item.clipped = clipped;
        item.clip = clip;
        out.push_back(item);
      }
    }
    bool childClipped = clipped;
    UiRect childClip = clip;
    // The mask cuts what lies below this object, not the object's own graphics. Nested masks
    // narrow the clip to their overlap.
    if (parts.mask && parts.mask->enabled()) {
      childClip = clipped ? clip.intersect(rect) : rect;
      childClipped = true;
    }
    for (auto* ch : obj.transform().children()) {
      const GameObject& child = ch->gameObject();
      if (!child.activeSelf()) continue;
      Parts childParts(child);
      visit(child, childParts, childFrame(f, child, childParts.rect), childClipped, childClip);
    }
  }
};

}  // namespace

UiRect UiRect::intersect(const UiRect& o) const {
  UiRect r{glm::max(min, o.min), glm::min(max, o.max)};
  // Rectangles that do not meet would come out inverted. Spans 0..10 and 20..30 give min 20 and
  // max 10, which becomes an empty 20..20.
  r.max = glm::max(r.max, r.min);
  return r;
}

std::vector<UiItem> collectUi(const Engine& e, Vec2 screenSize) {
  // Canvases themselves (not types made from them), in scene order.
  std::vector<Canvas*> roots;
  const TypeInfo& canvasType = Canvas::staticType();
  // Nested canvases are left out here because the walk reaches them through their root; listing
  // them too would draw their graphics twice.
  for (Canvas* c : e.findObjectsOfType<Canvas>())
    if (c->typeInfo() == &canvasType && c->enabled() && c->isRootCanvas()) roots.push_back(c);
  // The sort must be stable, so that canvases with equal mode and order keep the order in which
  // they were found.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    int ma = a->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
    int mb = b->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
    if (ma != mb) return ma < mb;
    return a->sortingOrder < b->sortingOrder;
  });
  std::vector<UiItem> out;
  out.reserve(256);
  for (auto* c : roots) {
    Walker w{out, c};
    w.visit(c->gameObject(), Parts(c->gameObject()), canvasFrame(*c, screenSize), false, {});
  }
  return out;
}

// Climbs the parents anew on each call and ignores masks, so the rectangle may extend beyond what
// is visible.
UiRect screenRectOf(const GameObject& obj, Vec2 screenSize) { return frameOf(obj, screenSize).screen(); }

float pixelScaleOf(const GameObject& obj, Vec2 screenSize) {
  // The vertical scale is used, made positive so that a mirrored object still gets a usable size.
  return std::abs(frameOf(obj, screenSize).scale.y);
}

}  // namespace at
