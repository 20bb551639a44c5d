#pragma once
// A hue-saturation-value colour picker. The component's own rect is the
// saturation (x, left to right) by value (y, bottom to top) area: a press or
// drag there picks both. An optional hue slider (0..1) sets the hue, and an
// optional preview image shows the colour. Every change fires
// "onColorChanged" with the colour as the dynamic argument.
#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/Slider.h"

namespace at {

// h, s, v, a in 0..1 (hue wraps).
Color hsvToColor(float h, float s, float v, float a = 1);
// Hue, saturation, value in 0..1 (hue 0 for greys).
Vec3 colorToHsv(const Color& c);

class ColorPicker : public Component, public PointerDownHandler, public DragHandler {
  AT_COMPONENT(ColorPicker, Component)
 public:
  static void describe(Type<ColorPicker>& t);

  SceneEvent onColorChanged;
  Ref<Slider> hueSlider;
  Ref<Image> preview;

  float hue() const { return h_; }
  float saturation() const { return s_; }
  float value() const { return v_; }
  float alpha() const { return a_; }
  void setHue(float h);
  // Turns the hue by `delta` round the colour wheel (keys and pad step it).
  void shiftHue(float delta);
  void setSaturation(float s);
  void setValue(float v);
  void setAlpha(float a);
  Color color() const;
  void setColor(const Color& c);

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  bool dragsAtOnce() const override { return true; }
  void start() override;

 private:
  void changed();
  void pickAt(Vec2 screenPos);

  float h_ = 0, s_ = 0, v_ = 1, a_ = 1;
  bool listening_ = false;
};

}  // namespace at
