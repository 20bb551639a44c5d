#pragma once
// Drawn interface elements: the Graphic base (colour, raycast target), the
// Image (picture, tint, fill) and the Text label.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/UiLayout.h"

namespace at {

class Canvas;

class Graphic : public Component {
  AT_COMPONENT(Graphic, Component)
 public:
  static void describe(Type<Graphic>& t);

  Color color{1, 1, 1, 1};
  // Takes part in pointer hit tests (whether or not it is transparent).
  bool raycastTarget = true;
  // State tint from a Selectable (pressed, disabled...); not a scene field.
  Color tint{1, 1, 1, 1};

  // The colour to draw: colour times tint.
  Color drawColor() const;
  Canvas* canvas() const;  // root canvas above, or nullptr
  UiRect screenRect() const;
  void setColor(const Color& c) { color = c; }
  void setAlpha(float a) { color.a = a; }
};

// Fill modes and origins as image tools use them. Origins: Horizontal 0 left
// 1 right; Vertical 0 bottom 1 top; Radial90 0 bottom-left 1 top-left
// 2 top-right 3 bottom-right; Radial180 0 bottom 1 left 2 top 3 right;
// Radial360 0 bottom 1 right 2 top 3 left.
AT_ENUM_CLASS(FillMethod, None, Horizontal, Vertical, Radial90, Radial180, Radial360)

class Image : public Graphic {
  AT_COMPONENT(Image, Graphic)
 public:
  static void describe(Type<Image>& t);

  // Picture name (a procedural texture or an image of the content); empty is a plain rectangle.
  std::string sprite;
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void setFillAmount(float f);
  void setSprite(const std::string& s) { sprite = s; }

 private:
  float fillAmount_ = 1.0f;
};

AT_ENUM_CLASS(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
              LowerLeft, LowerCenter, LowerRight)

AT_ENUM_CLASS(FontStyle, Normal, Bold, Italic, BoldAndItalic)

class Text : public Graphic {
  AT_COMPONENT(Text, Graphic)
 public:
  static void describe(Type<Text>& t);
  Text() { color = Color{0.196f, 0.196f, 0.196f, 1}; }

  std::string text;
  float fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;
  bool wrap = true;  // wrap at the rect's width
  // Shrinks the text (down to minFontSize) where it would not fit its rect,
  // so a long name or a small window never pushes it past its panel.
  bool bestFit = true;
  float minFontSize = 10;

  void setText(const std::string& s) { text = s; }
  const std::string& getText() const { return text; }
};

}  // namespace at
