#pragma once
// Easing curves for tweens: the usual Penner set. Each maps the linear
// progress t in [0, 1] to an eased progress, 0 at 0 and 1 at 1 (back and
// elastic overshoot in between).
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
              InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo,
              InOutExpo, InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic,
              InOutElastic, InBounce, OutBounce, InOutBounce)

// The ease a tween gets when none is given.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t (clamped to [0, 1]).
float evaluateEase(Ease ease, float t);

}  // namespace at
