// The prop motions: fixed turns per frame, movers on game time.
#include <gtest/gtest.h>

#include "effects/Motions.h"
#include "support/EngineTest.h"

namespace {

using at::Vec3;

// Checks the pingPong function against a table first, since the mover test then uses it to compute
// expected positions. The component tests separate two kinds of motion: spins add a fixed angle
// each frame and ignore the time scale, while movers derive their position from game time.
TEST(PingPong, GoesUpAndBackDown) {
  // Each row is time, length and expected value. A cycle lasts twice the length: with length 3,
  // time 4 is 1 past the top and gives 2, and 7.5 is 1.5 into the second cycle. Negative time
  // mirrors, and a zero length gives 0.
  const float cases[][3] = {{0, 3, 0}, {1, 3, 1},       {3, 3, 3},  {4, 3, 2},
                            {6, 3, 0}, {7.5f, 3, 1.5f}, {-1, 3, 1}, {5, 0, 0}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(at::pingPong(c[0], c[1]), c[2]) << c[0] << " over " << c[1];
}

class Motions : public at::test::EngineTest {};

TEST_F(Motions, SpinsAreFixedAnglesPerFrame) {
  auto& prop = engine.createObject("Prop");
  prop.addComponent<at::RotattionScript>();
  auto& coin = engine.createObject("Coin");
  auto& spin = coin.addComponent<at::RotateItAll>();
  spin.z = 1;
  spin.speed = 2;
  frames(30);
  // Paused, they still turn: the motion is per frame.
  engine.setTimeScale(0);
  // The 30 running and 15 paused frames make 45 turns: 1 degree each for the prop, and 1 * 2 = 2
  // degrees each, so 90, for the coin.
  frames(15);
  at::test::expectVec(prop.transform().localEulerAngles(), Vec3(0, 45, 0), 1e-2f);
  at::test::expectVec(coin.transform().localEulerAngles(), Vec3(0, 0, 90), 1e-2f);
}

TEST_F(Motions, MoversFollowGameTime) {
  auto& bob = engine.createObject("Bob");
  bob.transform().setPosition({5, 0, 7});
  bob.addComponent<at::UpDownMovements>();
  auto& slider = engine.createObject("Slider");
  // The start position is away from zero on every axis to show that the slider overwrites all of
  // it, while the bob keeps its x and z.
  slider.transform().setPosition({1, 2, 3});
  auto& math = slider.addComponent<at::MathScript>();
  math.speed = 2;
  math.magnitude = 3;
  auto& pinned = engine.createObject("Pinned");
  pinned.transform().setPosition({4, 4, 4});
  pinned.addComponent<at::zerpos>();
  testsupport::runUntil(engine, 2.0);  // 2 s: the bob is on its way down, the slider at 4 -> 2
  const float t = static_cast<float>(engine.time().time);
  at::test::expectVec(bob.transform().position(), Vec3(5, at::pingPong(t, 3), 7));
  at::test::expectVec(slider.transform().position(), Vec3(at::pingPong(t * 2, 3), 0, 0));
  at::test::expectVec(pinned.transform().position(), Vec3(0));
}

TEST_F(Motions, TransformAdjusterSetsTheHeightHalfASecondLater) {
  auto& obj = engine.createObject("Marker");
  obj.transform().setPosition({1, 9, 2});
  auto& adjuster = obj.addComponent<at::TransformAdjuster>();
  adjuster.x = 50;  // only the height is used
  adjuster.y = 4;
  adjuster.AdjustPosition();
  seconds(0.45);
  EXPECT_FLOAT_EQ(obj.transform().position().y, 9);
  seconds(0.1);
  at::test::expectVec(obj.transform().position(), Vec3(1, 4, 2));
}

}  // namespace
