#pragma once
// Easing curves for tweens: the usual Penner set. Each maps the linear
// progress t in [0, 1] to an eased progress, 0 at 0 and 1 at 1 (back and
// elastic overshoot in between).
#include "platform/reflect/Reflect.h"

namespace at {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

AT_ENUM(Ease,
        {{"Linear", 0},      {"InSine", 1},      {"OutSine", 2},       {"InOutSine", 3},  {"InQuad", 4},
         {"OutQuad", 5},     {"InOutQuad", 6},   {"InCubic", 7},       {"OutCubic", 8},   {"InOutCubic", 9},
         {"InQuart", 10},    {"OutQuart", 11},   {"InOutQuart", 12},   {"InQuint", 13},   {"OutQuint", 14},
         {"InOutQuint", 15}, {"InExpo", 16},     {"OutExpo", 17},      {"InOutExpo", 18}, {"InCirc", 19},
         {"OutCirc", 20},    {"InOutCirc", 21},  {"InBack", 22},       {"OutBack", 23},   {"InOutBack", 24},
         {"InElastic", 25},  {"OutElastic", 26}, {"InOutElastic", 27}, {"InBounce", 28},  {"OutBounce", 29},
         {"InOutBounce", 30}})

// The ease a tween gets when none is given.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t (clamped to [0, 1]).
float evaluateEase(Ease ease, float t);

}  // namespace at
