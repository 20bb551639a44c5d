#pragma once
// Stepping an engine in headless frames of exactly 1/60 s, the way the game's
// headless loop runs: a number of frames, a span of game time, or until game
// time or a condition is reached. Every test binary steps its engines here.
#include <cmath>
#include <functional>

#include "platform/engine/Engine.h"

namespace testsupport {

inline constexpr double kFrame = 1.0 / 60.0;

// Whole frames in `seconds` of game time, to the nearest frame.
inline int framesIn(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

inline void frames(at::Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.frame(kFrame);
}

inline void seconds(at::Engine& e, double s) { frames(e, framesIn(s)); }

// Frames until game time has reached `t` (within a frame's rounding).
inline void runUntil(at::Engine& e, double t) {
  while (e.time().time < t - 1e-7) e.frame(kFrame);
}

inline void runFor(at::Engine& e, double s) { runUntil(e, e.time().time + s); }

// Frames until `done` holds; false when it still does not after `limit`
// seconds of frames.
inline bool runUntil(at::Engine& e, const std::function<bool()>& done, double limit) {
  for (int i = 0; i < framesIn(limit); ++i) {
    if (done()) return true;
    e.frame(kFrame);
  }
  return done();
}

}  // namespace testsupport
