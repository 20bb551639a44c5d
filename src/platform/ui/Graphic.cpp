/*
 * Gives drawn elements their reflected fields and operations, and works out the colour, root
 * canvas and screen rectangle they are drawn with.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace at {

AT_REGISTER(Graphic)
AT_REGISTER(Image)
AT_REGISTER(Text)

void Graphic::describe(Type<Graphic>& t) {
  t.field("color", &Graphic::color)
      .field("raycastTarget", &Graphic::raycastTarget)
      .op("setColor", &Graphic::setColor)
      .op("setAlpha", &Graphic::setAlpha);
}

// The tint multiplies each channel, alpha included: alpha 0.5 under a tint alpha of 0.5 draws at
// 0.25. The stored colour is untouched, so a white tint brings it back.
Color Graphic::drawColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<Canvas>()) found = c;
  return found;
}

UiRect Graphic::screenRect() const { return screenRectOf(gameObject(), input().screenSize()); }

void Image::describe(Type<Image>& t) {
  // fillAmount is a property, not a field, so reflected writes pass through the clamp.
  t.field("sprite", &Image::sprite)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("preserveAspect", &Image::preserveAspect)
      .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
      .op("setFillAmount", &Image::setFillAmount)
      .op("setSprite", &Image::setSprite);
}

void Image::setFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

void Text::describe(Type<Text>& t) {
  t.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("fontStyle", &Text::fontStyle)
      .field("wrap", &Text::wrap)
      .field("bestFit", &Text::bestFit)
      .field("minFontSize", &Text::minFontSize)
      .op("setText", &Text::setText);
}

}  // namespace at
