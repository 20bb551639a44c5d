/*
 * Turns linear progress into eased progress. evaluateEase() settles both ends, then picks a curve
 * by enum value. Apart from bounce, each curved family is written once in its "in" form, and out()
 * and inOut() derive the other two by mirroring it; bounce is written in its "out" form and
 * mirrored back. Nothing here keeps state.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace at {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // about 10 % overshoot

// Four parabolas of equal curvature, shifted so that they meet at 1. At t = 1/d the first gives
// 7.5625 / 2.75² = 1; the second dips to 0.75 at 1.5/d and is back at 1 at 2/d. Changing n or d
// alone breaks these joints.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// In, out and in-out forms of a curve given as its "in" form.
template <typename In>
float inOut(float t, In in) {
  // Each half plays the curve at double speed and half height: for a square at t = 0.75 the result
  // is 1 - 0.5² / 2 = 0.875.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}
template <typename In>
float out(float t, In in) {
  return 1 - in(1 - t);
}

float inPow(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
// The power alone would give 2^-10, about 0.001, at t = 0.
float inExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
float inCirc(float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }
float inBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float inElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
float inBounce(float t) { return 1 - outBounce(1 - t); }

}  // namespace

float evaluateEase(Ease ease, float t) {
  if (t <= 0) return 0;
  // With the ends settled here, rounding inside a curve cannot spoil the exact 0 and 1.
  if (t >= 1) return 1;
  // n is captured by value because the returned function outlives this call.
  auto pw = [](int n) { return [n](float x) { return inPow(x, n); }; };
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return inSine(t);
    case Ease::OutSine:
      return out(t, inSine);
    case Ease::InOutSine:
      return inOut(t, inSine);
    case Ease::InQuad:
      return inPow(t, 2);
    case Ease::OutQuad:
      return out(t, pw(2));
    case Ease::InOutQuad:
      return inOut(t, pw(2));
    case Ease::InCubic:
      return inPow(t, 3);
    case Ease::OutCubic:
      return out(t, pw(3));
    case Ease::InOutCubic:
      return inOut(t, pw(3));
    case Ease::InQuart:
      return inPow(t, 4);
    case Ease::OutQuart:
      return out(t, pw(4));
    case Ease::InOutQuart:
      return inOut(t, pw(4));
    case Ease::InQuint:
      return inPow(t, 5);
    case Ease::OutQuint:
      return out(t, pw(5));
    case Ease::InOutQuint:
      return inOut(t, pw(5));
    case Ease::InExpo:
      return inExpo(t);
    case Ease::OutExpo:
      return out(t, inExpo);
    case Ease::InOutExpo:
      return inOut(t, inExpo);
    case Ease::InCirc:
      return inCirc(t);
    case Ease::OutCirc:
      return out(t, inCirc);
    case Ease::InOutCirc:
      return inOut(t, inCirc);
    case Ease::InBack:
      return inBack(t);
    case Ease::OutBack:
      return out(t, inBack);
    case Ease::InOutBack:
      return inOut(t, inBack);
    case Ease::InElastic:
      return inElastic(t);
    case Ease::OutElastic:
      return out(t, inElastic);
    case Ease::InOutElastic:
      return inOut(t, inElastic);
    case Ease::InBounce:
      return inBounce(t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return inOut(t, inBounce);
  }
  return t;
}

}  // namespace at
