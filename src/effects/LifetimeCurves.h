#pragma once
// The curves and colour gradients that interface particles follow over their
// lives, keyed by normalised age (0 at birth, 1 at the end). Between keys
// they blend linearly; before the first key and after the last they hold the
// end value. A curve without keys is 1 and a gradient without keys is opaque
// white, so that an effect set up without them still shows its particles.
//
//   "SizeOverLifetime": { "keys": [ { "time": 0, "value": 0.4 }, { "time": 1, "value": 1 } ] }
//   "ColorOverLifetime": { "keys": [ { "time": 0, "color": [1, 0.8, 0.2, 1] },
//                                    { "time": 1, "color": [1, 0.8, 0.2, 0] } ] }
#include <vector>

#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"

namespace at {

struct CurveKey {
  float time = 0;
  float value = 1;
  static void describe(Type<CurveKey>& t);
};

struct LifetimeCurve {
  std::vector<CurveKey> keys;
  float evaluate(float time) const;
  // Puts the keys in time order (scene files may list them in any order).
  void sort();
  static void describe(Type<LifetimeCurve>& t);
};

struct GradientKey {
  float time = 0;
  Color color{1, 1, 1, 1};
  static void describe(Type<GradientKey>& t);
};

struct ColorGradient {
  std::vector<GradientKey> keys;
  Color evaluate(float time) const;
  void sort();
  static void describe(Type<ColorGradient>& t);
};

}  // namespace at
