/*
 * Converts between RGB and hue-saturation-value and keeps a picked colour in HSV form, so the hue
 * survives while the colour is grey or black. Pointer presses and drags set saturation and value,
 * the slider sets the hue, and both end in changed(), which repaints the preview and fires the
 * event. Code that sets the hue itself moves the slider without notification, so the change is not
 * reported twice.
 */
#include "platform/ui/ColorPicker.h"

#include <cmath>

#include "platform/input/Input.h"

namespace at {

AT_REGISTER(ColorPicker)

Color hsvToColor(float h, float s, float v, float a) {
  h = h - std::floor(h);
  s = std::clamp(s, 0.0f, 1.0f);
  v = std::clamp(v, 0.0f, 1.0f);
  float h6 = h * 6.0f;
  // A tiny negative hue can round to exactly 1 after the wrap, making h6 equal to 6; the modulo
  // brings that back to sector 0.
  int sector = static_cast<int>(h6) % 6;
  float f = h6 - std::floor(h6);
  // For hue 0.5 with s and v at 1, h6 is 3 and f is 0, so p is 0 and q is 1; sector 3 then gives
  // (0, 1, 1), cyan.
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, a};
    case 1:
      return {q, v, p, a};
    case 2:
      return {p, v, t, a};
    case 3:
      return {p, q, v, a};
    case 4:
      return {t, p, v, a};
    default:
      return {v, p, q, a};
  }
}

Vec3 colorToHsv(const Color& c) {
  float mx = std::max({c.r, c.g, c.b});
  float mn = std::min({c.r, c.g, c.b});
  float d = mx - mn;
  float h = 0;
  if (d > 0) {
    if (mx == c.r)
      h = (c.g - c.b) / d;
    else if (mx == c.g)
      h = 2 + (c.b - c.r) / d;
    else
      h = 4 + (c.r - c.g) / d;
    h /= 6;
    // When red is largest and blue exceeds green the hue comes out negative: (1, 0, 0.5) gives
    // -0.5 / 6, about -0.083, which becomes 0.917.
    if (h < 0) h += 1;
  }
  float s = mx > 0 ? d / mx : 0;
  return {h, s, mx};
}

void ColorPicker::describe(Type<ColorPicker>& t) {
  t.property("hue", &ColorPicker::hue, &ColorPicker::setHue)
      .property("saturation", &ColorPicker::saturation, &ColorPicker::setSaturation)
      .property("value", &ColorPicker::value, &ColorPicker::setValue)
      .property("alpha", &ColorPicker::alpha, &ColorPicker::setAlpha)
      .property("color", &ColorPicker::color, &ColorPicker::setColor)
      .field("onColorChanged", &ColorPicker::onColorChanged)
      .field("hueSlider", &ColorPicker::hueSlider)
      .field("preview", &ColorPicker::preview)
      .op("setColor", &ColorPicker::setColor)
      .op("setHue", &ColorPicker::setHue)
      .op("shiftHue", &ColorPicker::shiftHue);
}

Color ColorPicker::color() const { return hsvToColor(h_, s_, v_, a_); }

void ColorPicker::changed() {
  // On an unattached object the setters only store their values; start() later paints the preview
  // from them.
  if (!gameObject().attached()) return;
  if (Image* img = preview.get()) img->color = color();
  onColorChanged.invoke(Value(color()));
}

void ColorPicker::setHue(float h) {
  // Clamps rather than wraps, so a slider at its right end keeps 1 instead of jumping to 0; both
  // show the same colour.
  h = std::clamp(h, 0.0f, 1.0f);
  if (h == h_) return;
  h_ = h;
  changed();
}

void ColorPicker::shiftHue(float delta) {
  // A NaN would pass through the clamp in setHue() and stay in h_.
  if (!std::isfinite(delta)) return;
  float h = h_ + delta;
  // Wraps past either end: 0.9 shifted by 0.2 gives 0.1.
  h -= std::floor(h);
  if (Slider* sl = hueSlider.get(); sl && gameObject().attached()) sl->setValueWithoutNotify(h);
  setHue(h);
}

void ColorPicker::setSaturation(float s) {
  s = std::clamp(s, 0.0f, 1.0f);
  if (s == s_) return;
  s_ = s;
  changed();
}

void ColorPicker::setValue(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == v_) return;
  v_ = v;
  changed();
}

void ColorPicker::setAlpha(float a) {
  a = std::clamp(a, 0.0f, 1.0f);
  if (a == a_) return;
  a_ = a;
  changed();
}

// Unlike the single-channel setters, this calls changed() even when the colour stays the same.
void ColorPicker::setColor(const Color& c) {
  Vec3 hsv = colorToHsv(c);
  // A grey has no hue of its own: keep the one picked.
  if (hsv.y > 0) h_ = hsv.x;
  s_ = hsv.y;
  v_ = hsv.z;
  a_ = std::clamp(c.a, 0.0f, 1.0f);
  if (Slider* sl = hueSlider.get(); sl && gameObject().attached()) sl->setValueWithoutNotify(h_);
  changed();
}

void ColorPicker::pickAt(Vec2 pos) {
  UiRect r = screenRectOf(gameObject(), input().screenSize());
  if (r.width() <= 0 || r.height() <= 0) return;
  float s = std::clamp((pos.x - r.min.x) / r.width(), 0.0f, 1.0f);
  float v = std::clamp((pos.y - r.min.y) / r.height(), 0.0f, 1.0f);
  if (s == s_ && v == v_) return;
  s_ = s;
  v_ = v;
  changed();
}

void ColorPicker::onPointerDown(const PointerEvent& e) { pickAt(e.position); }
void ColorPicker::onDrag(const PointerEvent& e) { pickAt(e.position); }

void ColorPicker::start() {
  if (Image* img = preview.get()) img->color = color();
  Slider* sl = hueSlider.get();
  // The flag keeps a repeated start from adding a second listener to the slider.
  if (!sl || listening_) return;
  listening_ = true;
  sl->setValueWithoutNotify(h_);
  Ref<ColorPicker> self(this);
  sl->onValueChanged.addListener([self](const Value& v) {
    if (ColorPicker* p = self.get(); p && v.isNumber()) p->setHue(static_cast<float>(v.asFloat()));
  });
}

}  // namespace at
