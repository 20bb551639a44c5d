/*
 * Works out how large a canvas is drawn on a given screen and whether objects under canvases are
 * showing. The scale is computed from the screen size passed in and the canvas size follows from
 * it; nothing is cached. The visibility tests walk up the parents on each call, so enabling or
 * disabling a canvas above takes effect at once.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

namespace at {

AT_REGISTER(Canvas)

void Canvas::describe(Type<Canvas>& t) {
  t.field("renderMode", &Canvas::renderMode)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("scaleMode", &Canvas::scaleMode)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("constantScaleFactor", &Canvas::constantScaleFactor)
      .op("isShown", &Canvas::isShown);
}

float Canvas::scaleFactor(Vec2 screen) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  // An empty screen or reference size falls back to scale 1, since log2 of the ratio, or
  // canvasSize()'s division, would otherwise break down.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // Blending the logarithms keeps a half-way match fair: twice the width
  // and half the height give the reference scale, not 1.25.
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // For example, a 3840x1080 screen against 1920x1080 gives logW 1 and logH 0; with a match of 0.5
  // the scale is 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

Vec2 Canvas::canvasSize(Vec2 screen) const { return screen / scaleFactor(screen); }

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Keeps climbing after a match, so the last canvas found, the outermost, wins.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<Canvas>()) root = c;
  return root;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

bool Canvas::isShown() const {
  if (!enabled() || !gameObject().activeInHierarchy()) return false;
  for (const Transform* t = transform().parent(); t; t = t->parent())
    for (auto* c : t->gameObject().getComponents<Canvas>())
      if (!c->enabled()) return false;
  return true;
}

bool isShownOnCanvas(const GameObject& obj) {
  if (!obj.activeInHierarchy()) return false;
  bool underCanvas = false;
  for (const Transform* t = &obj.transform(); t; t = t->parent())
    for (auto* c : t->gameObject().getComponents<Canvas>()) {
      if (!c->enabled()) return false;
      underCanvas = true;
    }
  return underCanvas;
}

}  // namespace at
