/*
 * Turns durations into whole fixed-size frames for tests that derive from EngineTest, keeps log
 * echo off while each test's fixture lives, and compares vectors one component at a time.
 */
#pragma once
// A bare engine stepped in headless frames of 1/60 s.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace at::test {

constexpr double kFrame = 1.0 / 60.0;

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { log::setEcho(false); }
  ~EngineTest() override { log::setEcho(true); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  // Rounds to the nearest frame: 0.5 s runs 30 frames, 0.005 s runs none.
  void seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }
  Engine engine;
};

inline void expectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace at::test
