#pragma once
// Game time of the running engine. `time` and `deltaTime` are scaled by the
// time scale; inside fixed updates `deltaTime` is the fixed step.
namespace at {

struct TimeState {
  double time = 0;            // scaled seconds since launch (fixed time inside fixed updates)
  double frameTime = 0;       // scaled seconds at the current frame
  double deltaTime = 0;       // scaled frame time (the fixed step inside fixed updates)
  double frameDeltaTime = 0;  // scaled frame time of the current frame
  double unscaledTime = 0;    // unscaled seconds since launch
  double unscaledDeltaTime = 0;
  double realtime = 0;  // wall seconds since launch, never clamped or scaled
  double timeScale = 1;
  double fixedDeltaTime = 0.02;
  double fixedTime = 0;
  double maximumDeltaTime = 1.0 / 3.0;  // long frames are clamped to this
  long frameCount = 0;
  bool inFixedUpdate = false;
};

// Static access to the current engine's clock.
struct Time {
  static double time();
  static float deltaTime();
  static double unscaledTime();
  static float unscaledDeltaTime();
  static double realtimeSinceStartup();
  static float timeScale();
  static void setTimeScale(double s);
  static float fixedDeltaTime();
  static long frameCount();
};

}  // namespace at
