/*
 * Steps single tweens frame by frame and checks their values, callbacks and lifetime, then checks
 * the easing curves by themselves. A frame is a sixtieth of a second, so the common 0.5 second
 * tween takes 30 frames and is halfway after 15. Tweens made by tweenValue write to the fixture's
 * `value`; given a target they also carry a key, and a later tween with the same target and key
 * takes over from the earlier one. Tests that look at values partway set Linear, while those
 * without an ease mostly check end values.
 */
#include <gtest/gtest.h>

#include "platform/tween/TweenManager.h"
#include "support/EngineTest.h"

namespace at::test {
namespace {

class TweenTest : public EngineTest {
 protected:
  float value = 0;
  // The closures reach `value` through `this`, so the tween works on the fixture itself. Without a
  // target the tween has no key by which another could replace it or kill could find it.
  std::shared_ptr<ValueTween<float>> tweenValue(float end, float duration, Object* target = nullptr) {
    auto get = [this] { return value; };
    auto set = [this](const float& v) { value = v; };
    return target ? tween::to<float>(target, "value", get, set, end, duration)
                  : tween::to<float>(get, set, end, duration);
  }
};

TEST_F(TweenTest, ReachesItsEndAtItsDurationOfGameTime) {
  int completed = 0;
  tweenValue(10, 0.5f)->setEase(Ease::Linear).onComplete([&] { ++completed; });
  frames(15);
  EXPECT_NEAR(value, 5, 1e-3);
  EXPECT_EQ(completed, 0);
  frames(15);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(completed, 1);
  // Running on after the end must not call the callback again.
  frames(10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(TweenManager::current().activeCount(), 0u);
}

TEST_F(TweenTest, GameTimeTweenStandsStillAtTimeScaleZeroButRealTimeOneRuns) {
  float other = 0;
  tweenValue(1, 0.5f);
  tween::to<float>([&] { return other; }, [&](const float& v) { other = v; }, 1.0f, 0.5f)->setUnscaled();
  engine.setTimeScale(0);
  frames(30);
  // Exact equality is meant: at time scale 0 the tween may not move at all. It stays pending and
  // needs its full 30 frames once the scale is back at 1.
  EXPECT_EQ(value, 0);
  EXPECT_FLOAT_EQ(other, 1);
  engine.setTimeScale(1);
  frames(30);
  EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenTest, DelayShiftsTheStartAndTheStartValueIsTakenThen) {
  tweenValue(10, 0.5f)->setDelay(0.5f).setEase(Ease::Linear);
  frames(15);
  value = 4;  // changed during the delay: the tween starts from here
  frames(15);
  EXPECT_NEAR(value, 4, 1e-3);
  // 15 frames after the delay the value is halfway from 4 to 10, which is 7. A start value taken
  // at creation, 0, would give 5 here.
  frames(15);
  EXPECT_NEAR(value, 7, 1e-2);
  frames(15);
  EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(TweenTest, LaterTweenOnTheSamePropertyWins) {
  auto& go = engine.createObject("Bar");
  int firstDone = 0;
  tweenValue(10, 0.5f, &go)->onComplete([&] { ++firstDone; });
  frames(10);
  float mid = value;
  auto second = tweenValue(-5, 0.5f, &go);
  second->setEase(Ease::Linear);
  frames(1);  // the second starts from where the first left the value
  // The first tween was still heading for 10 when the second began, so the start lies between
  // `mid` and 10. The first is dropped without completing, which is why firstDone stays 0.
  EXPECT_GE(second->startValue(), mid);
  EXPECT_LT(second->startValue(), 10);
  frames(29);
  EXPECT_FLOAT_EQ(value, -5);
  EXPECT_EQ(firstDone, 0);
  EXPECT_FALSE(TweenManager::current().isTweening(&go));
}

TEST_F(TweenTest, ZeroLengthTweenJumpsAndADelayedLaterOneThenTakesOver) {
  // A scroll jumping to 0.7, then easing back to 0 after a delay.
  auto& go = engine.createObject("Scroll");
  tweenValue(0.7f, 0, &go);
  // Same target and key as the jump above, yet creating it must not cancel the jump: it takes over
  // when its delay has passed.
  auto back = tweenValue(0, 1, &go);
  back->setDelay(0.3f).setEase(Ease::InBack);
  frames(1);
  EXPECT_FLOAT_EQ(value, 0.7f);
  // A little over 0.1 seconds into the second tween. InBack is below 0 there, and on the way from
  // 0.7 to 0 that puts the value above 0.7.
  seconds(0.4);
  EXPECT_GT(value, 0.7f);  // back-in first pulls away from its end
  seconds(1.0);
  EXPECT_FLOAT_EQ(value, 0);
}

TEST_F(TweenTest, TweenDiesWithItsTargetAndKillByTarget) {
  auto& a = engine.createObject("A");
  auto& b = engine.createObject("B");
  auto ta = tweenValue(1, 1, &a);
  float other = 0;
  auto tb = tween::to<float>(
      &b, "x", [&] { return other; }, [&](const float& v) { other = v; }, 1.0f, 1.0f);
  frames(6);
  engine.destroy(&a);
  frames(1);  // destroyed at the end of this frame
  float frozen = value;
  // kill returns the number of tweens it stopped. Neither way of ending a tween jumps to its end
  // value, so `other` stays below 1.
  EXPECT_EQ(tween::kill(&b), 1);
  frames(6);
  EXPECT_EQ(value, frozen);
  EXPECT_FALSE(ta->isActive());
  EXPECT_FALSE(tb->isActive());
  EXPECT_LT(other, 1);
}

TEST_F(TweenTest, KillByKeyKillsOnlyThatKeysTweenAndCompletesNothing) {
  auto& target = engine.createObject("Target");
  float x = 0, y = 0;
  auto tx = tween::to<float>(
      &target, "x", [&] { return x; }, [&](const float& v) { x = v; }, 1.0f, 1.0f);
  auto ty = tween::to<float>(
      &target, "y", [&] { return y; }, [&](const float& v) { y = v; }, 1.0f, 1.0f);
  frames(6);
  // Written as a literal, as callers write it.
  EXPECT_EQ(tween::kill(&target, "x"), 1);
  EXPECT_FALSE(tx->isActive());
  EXPECT_LT(x, 1.0f);  // stopped where it was, not completed
  EXPECT_TRUE(ty->isActive());
  EXPECT_LT(y, 1.0f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  struct Case {
    LoopType type;
    double at;
    float expected;
  } cases[] = {
      {LoopType::Restart, 0.75, 5}, {LoopType::Restart, 1.5, 10}, {LoopType::Yoyo, 0.75, 5},
      {LoopType::Restart, 0.6, 2},  {LoopType::Yoyo, 0.6, 8},     {LoopType::Yoyo, 1.5, 10},
  };
  for (const auto& c : cases) {
    // An engine of its own for each case, so that no time or tween carries over from the case
    // before.
    Engine e;
    float v = 0;
    int steps = 0, done = 0;
    tween::to<float>([&] { return v; }, [&](const float& x) { v = x; }, 10.0f, 0.5f)
        ->setEase(Ease::Linear)
        .setLoops(3, c.type)
        .onStepComplete([&] { ++steps; })
        .onComplete([&] { ++done; });
    // Rounding keeps the frame count right when the division falls just short of a whole number:
    // 0.6 seconds must be 36 frames, not 35.
    for (int i = 0; i < std::lround(c.at / kFrame); ++i) e.frame(kFrame);
    EXPECT_NEAR(v, c.expected, 1e-3) << "loop type " << static_cast<int>(c.type) << " at " << c.at;
    if (c.at >= 1.5) {
      // The last loop counts as a step too, so there are three steps and a single completion.
      EXPECT_EQ(steps, 3);
      EXPECT_EQ(done, 1);
    }
  }
}

TEST_F(TweenTest, RelativeAndFromEnds) {
  struct Case {
    bool relative, from;
    float atStart, atEnd;
  } cases[] = {{false, false, 2, 5}, {true, false, 2, 7}, {false, true, 5, 2}, {true, true, 7, 2}};
  for (const auto& c : cases) {
    value = 2;
    auto t = tweenValue(5, 0.5f);
    if (c.relative) t->setRelative();
    if (c.from) t->from();
    t->setEase(Ease::Linear);
    frames(1);
    // One frame is a thirtieth of the way. For the last case that is 7 - 5/30, about 6.83, which
    // shows that from() has already moved the value to its far end.
    EXPECT_NEAR(value, c.atStart + (c.atEnd - c.atStart) / 30, 1e-3) << c.relative << c.from;
    frames(29);
    EXPECT_FLOAT_EQ(value, c.atEnd) << c.relative << c.from;
  }
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndPauseHolds) {
  auto t = tweenValue(3, 2);
  frames(5);
  t->pause();
  float held = value;
  frames(20);
  EXPECT_EQ(value, held);
  // complete() works on a paused tween too, and ends it.
  t->complete();
  EXPECT_FLOAT_EQ(value, 3);
  EXPECT_FALSE(t->isActive());
}

TEST_F(TweenTest, RotationTakesTheShortestPath) {
  auto& go = engine.createObject("Gate");
  go.transform().setLocalEulerAngles({0, 350, 0});
  tween::localRotate(go.transform(), Vec3(0, 10, 0), 1)->setEase(Ease::Linear);
  seconds(0.5);
  // Halfway through a 20 degree turn across north, not a 340 degree swing.
  EXPECT_NEAR(wrapAngle(go.transform().localEulerAngles().y), 0, 0.05);
}

TEST_F(TweenTest, LocalRotateByTurnsThroughTheWholeAngle) {
  auto& go = engine.createObject("Car");
  tween::localRotateBy(go.transform(), Vec3(0, 0, 360), 1)->setEase(Ease::Linear);
  seconds(0.5);
  // A full turn ends in the orientation it began with, so the end alone cannot tell a turn from
  // standing still. The halfway check at 180 degrees does.
  EXPECT_NEAR(angleBetween(go.transform().localRotation(), quatFromEuler({0, 0, 180})), 0, 0.05);
  seconds(0.5);
  EXPECT_NEAR(angleBetween(go.transform().localRotation(), kIdentity), 0, 0.05);
}

TEST_F(TweenTest, LookAtTurnsTowardsThePoint) {
  auto& go = engine.createObject("Sign");
  tween::lookAt(go.transform(), Vec3(10, 0, 0), 1);
  seconds(1);
  // The object stands at the origin, so the direction to {10, 0, 0} is the unit vector along x.
  expectVec(go.transform().forward(), Vec3(1, 0, 0), 1e-3f);
}

TEST(EaseTable, KnownPoints) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},   {Ease::InSine, 0.5f, 0.29289f},
      {Ease::OutSine, 0.5f, 0.70711f},   {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},    {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.5f, 0.13397f},    {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f}, {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutElastic, 0.5f, 1.015625f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-4)
        << atEnumInfo(c.ease).nameOf(static_cast<int>(c.ease));
  // Every ease starts at 0 and ends at 1.
  for (const auto& [name, v] : atEnumInfo(Ease{}).values) {
    EXPECT_FLOAT_EQ(evaluateEase(static_cast<Ease>(v), 0), 0) << name;
    EXPECT_FLOAT_EQ(evaluateEase(static_cast<Ease>(v), 1), 1) << name;
  }
  // Tweens that set no ease depend on this value.
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST(EaseTable, BackInDipsBelowZeroEarly) {
  // Starting from 0 means that `lowest` changes only if the curve goes negative. The samples run
  // from 0.01 to 0.49, the first half of the curve.
  float lowest = 0;
  for (int i = 1; i < 50; ++i)
    lowest = std::min(lowest, evaluateEase(Ease::InBack, static_cast<float>(i) / 100.0f));
  EXPECT_LT(lowest, -0.05f);
  EXPECT_GT(evaluateEase(Ease::InBack, 0.9f), 0.5f);
}

}  // namespace
}  // namespace at::test
