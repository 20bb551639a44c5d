/*
 * Evaluates keyed curves and colour gradients at a given age. Both share one search for the
 * surrounding keys and then blend linearly by its weight. The search relies on time order, so
 * sort() has to run before evaluate() when the keys may be out of order.
 */
#include "effects/LifetimeCurves.h"

#include <algorithm>

namespace at {

void CurveKey::describe(Type<CurveKey>& t) {
  t.name("CurveKey").field("time", &CurveKey::time).field("value", &CurveKey::value);
}

void LifetimeCurve::describe(Type<LifetimeCurve>& t) {
  t.name("LifetimeCurve").field("keys", &LifetimeCurve::keys);
}

void GradientKey::describe(Type<GradientKey>& t) {
  t.name("GradientKey").field("time", &GradientKey::time).field("color", &GradientKey::color);
}

void ColorGradient::describe(Type<ColorGradient>& t) {
  t.name("ColorGradient").field("keys", &ColorGradient::keys);
}

namespace {

// The pair of keys around `time` and how far between them it lies; the end
// key itself (weight 0) outside the keys' span.
template <typename Key>
void bracket(const std::vector<Key>& keys, float time, const Key*& a, const Key*& b, float& w) {
  // Needs at least one key; both evaluate() methods return their default for an empty list before
  // calling this.
  a = b = &keys.front();
  w = 0;
  if (!(time > keys.front().time)) return;  // also a NaN age: the first key
  a = b = &keys.back();
  if (time >= keys.back().time) return;
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  b = &*next;
  a = &*(next - 1);
  const float span = b->time - a->time;
  // With keys at 0.2 and 0.6, a time of 0.3 gives 0.1 / 0.4, a weight of 0.25.
  w = span > 0 ? (time - a->time) / span : 1.0f;
}

template <typename Key>
void sortKeys(std::vector<Key>& keys) {
  // Stable, so keys with equal times keep their listed order, which lets two inner keys at one
  // time form a step from the first value to the second.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) { return x.time < y.time; });
}

}  // namespace

float LifetimeCurve::evaluate(float time) const {
  if (keys.empty()) return 1.0f;
  const CurveKey *a, *b;
  float w;
  bracket(keys, time, a, b, w);
  return a->value + (b->value - a->value) * w;
}

void LifetimeCurve::sort() { sortKeys(keys); }

Color ColorGradient::evaluate(float time) const {
  if (keys.empty()) return Color{1, 1, 1, 1};
  const GradientKey *a, *b;
  float w;
  bracket(keys, time, a, b, w);
  return Color::lerp(a->color, b->color, w);
}

void ColorGradient::sort() { sortKeys(keys); }

}  // namespace at
