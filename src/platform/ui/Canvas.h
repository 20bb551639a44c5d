#pragma once
// The root of an interface: everything below it is laid out in canvas units
// and drawn on the screen. Disabling the component hides its objects and
// takes them out of pointer hit tests (machines switch their control panels
// this way). A canvas below another canvas only gates its subtree.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera)

AT_ENUM_CLASS(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)

class Canvas : public Component {
  AT_COMPONENT(Canvas, Component)
 public:
  static void describe(Type<Canvas>& t);

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;  // higher draws on top
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920.0f, 1080.0f};
  // 0 scales with the width, 1 with the height, between them a logarithmic blend.
  float matchWidthOrHeight = 0.5f;
  float constantScaleFactor = 1.0f;  // ConstantPixelSize

  // Screen pixels per canvas unit for this screen.
  float scaleFactor(Vec2 screenSize) const;
  // The canvas's own size in canvas units.
  Vec2 canvasSize(Vec2 screenSize) const;
  // The outermost canvas above (or this one).
  Canvas* rootCanvas() const;
  bool isRootCanvas() const;
  // Enabled and every canvas above enabled, object active in hierarchy.
  bool isShown() const;
};

// Whether an interface object is on screen: active in the hierarchy and
// under a canvas whose every canvas above it is enabled.
bool isShownOnCanvas(const GameObject& obj);

}  // namespace at
