// UIParticleSystem: the fixed pool, the emission rate and cone, the motion
// per frame, the lifetime curves, and what stops and hides it.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/UIParticleSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "support/EngineTest.h"
#include "support/TempContent.h"

namespace {

using at::UIParticleSystem;

// Each test gets its emitter from here and then steps the engine by hand. The emitter fixes its
// pool size at its start step, so a field that decides the size has to be set in `setup`; a later
// change needs Init() to resize the pool.
class UiParticles : public at::test::EngineTest {
 protected:
  // An emitter on a canvas; `setup` runs before its start step.
  template <typename F>
  UIParticleSystem& emitter(F&& setup) {
    auto& canvas = engine.createObject("Canvas");
    canvas.addComponent<at::Canvas>();
    auto& obj = engine.createObject("Burst", &canvas);
    auto& ps = obj.addComponent<UIParticleSystem>();
    setup(ps);
    return ps;
  }
  UIParticleSystem& emitter() {
    return emitter([](UIParticleSystem&) {});
  }
  // Counts active and idle particles alike, so a count equal to the pool size shows that nothing
  // was created besides the pool.
  static int childCount(UIParticleSystem& ps) { return ps.transform().childCount(); }
};

TEST(LifetimeCurves, BlendBetweenKeysAndHoldTheirEnds) {
  at::LifetimeCurve curve;
  EXPECT_EQ(curve.evaluate(0.3f), 1) << "a curve without keys leaves the size and speed alone";
  curve.keys = {{0.25f, 2}};
  EXPECT_EQ(curve.evaluate(0), 2);
  EXPECT_EQ(curve.evaluate(1), 2);
  // Two keys share time 0.5, which makes a jump from 1 to 3. Time 0.25 is half way from 0 to 1 and
  // gives 0.5; time 0.75 is half way from 3 to 4 and gives 3.5. Times -1 and 2 lie outside the
  // keys and take the end values.
  curve.keys = {{0, 0}, {0.5f, 1}, {0.5f, 3}, {1, 4}};
  const std::pair<float, float> cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.5f}, {0.75f, 3.5f}, {1, 4}, {2, 4}};
  for (auto [time, value] : cases) EXPECT_FLOAT_EQ(curve.evaluate(time), value) << "at " << time;

  at::ColorGradient gradient;
  EXPECT_EQ(gradient.evaluate(0.5f), (at::Color{1, 1, 1, 1}));
  gradient.keys = {{1, {0, 0, 1, 0}}, {0, {1, 0, 0, 1}}};
  // The keys were listed last first, and evaluation relies on time order. Sorted, the middle is
  // the mean of red at alpha 1 and blue at alpha 0: (0.5, 0, 0.5, 0.5).
  gradient.sort();
  EXPECT_EQ(gradient.evaluate(-0.5f), (at::Color{1, 0, 0, 1}));
  EXPECT_EQ(gradient.evaluate(0.5f), (at::Color{0.5f, 0, 0.5f, 0.5f}));
  EXPECT_EQ(gradient.evaluate(1.5f), (at::Color{0, 0, 1, 0}));
}

TEST_F(UiParticles, DefaultsMakeAPoolOf56AndKeepAbout50Alive) {
  auto& ps = emitter([](UIParticleSystem& p) { p.Particle = "coin"; });
  frames(1);
  // The pool sizes expected in these tests fit rate times lifetime, plus a tenth, plus one: 10 x 5
  // gives 50 + 5 + 1 = 56, 10 x 1 gives 12 and 40 x 1.5 gives 67.
  ASSERT_EQ(ps.ParticlePool.size(), 56u);
  EXPECT_EQ(childCount(ps), 56);
  for (auto& p : ps.ParticlePool) {
    ASSERT_TRUE(p);
    EXPECT_EQ(p->gameObject().name(), "Particle");
    EXPECT_EQ(p->sprite, "coin");
    EXPECT_FALSE(p->raycastTarget) << "particles must not take the clicks of the buttons under them";
  }
  EXPECT_TRUE(ps.IsPlaying());
  // Longer than one five-second life, so deaths have begun to balance births: ten a second living
  // five seconds leaves about 50.
  seconds(7);
  EXPECT_NEAR(ps.aliveParticles(), 50, 2);
  EXPECT_EQ(childCount(ps), 56) << "nothing is made after the pool";
  EXPECT_TRUE(ps.IsPlaying());
}

TEST_F(UiParticles, AFullPoolSkipsEmissionsInsteadOfGrowing) {
  auto& ps = emitter([](UIParticleSystem& p) {
    p.Lifetime = 1;
    p.EmissionsPerSecond = 10;  // pool of 12
  });
  frames(1);
  ASSERT_EQ(ps.ParticlePool.size(), 12u);
  // Set after the first frame, so the pool stays at 12 while one-second lives at this rate would
  // need about 120 slots.
  ps.EmissionsPerSecond = 120;  // far more than the pool can hold
  int most = 0;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    most = std::max(most, ps.aliveParticles());
  }
  EXPECT_EQ(most, 12);
  EXPECT_EQ(childCount(ps), 12);
}

TEST_F(UiParticles, ZeroRateEmitsNothing) {
  auto& ps = emitter([](UIParticleSystem& p) { p.EmissionsPerSecond = 0; });
  frames(1);
  // Even a rate of zero leaves one slot in the pool, and play time still runs.
  EXPECT_EQ(ps.ParticlePool.size(), 1u);
  seconds(2);
  EXPECT_EQ(ps.aliveParticles(), 0);
  EXPECT_TRUE(ps.IsPlaying());
  EXPECT_NEAR(ps.Playtime, 2, 0.05);
}

TEST_F(UiParticles, WithoutLoopingEmissionEndsAfterDurationAndFlightsFinish) {
  auto& ps = emitter([](UIParticleSystem& p) {
    p.Looping = false;
    p.Duration = 1;
    p.Lifetime = 2;
  });
  // Emission ended at 1 s after about ten particles, and none has reached its two-second life yet.
  seconds(1.2);
  EXPECT_FALSE(ps.IsPlaying());
  const int flying = ps.aliveParticles();
  EXPECT_GE(flying, 9);
  EXPECT_LE(flying, 11);
  // At 2.2 s the particles born in the first 0.2 s are gone and the later ones still fly. By 3.3 s
  // even those born at the end of the duration have expired.
  seconds(1);
  EXPECT_GT(ps.aliveParticles(), 0) << "particles in flight finish their lives";
  EXPECT_LT(ps.aliveParticles(), flying);
  seconds(1.1);
  EXPECT_EQ(ps.aliveParticles(), 0);
  // Played again, it emits again from a fresh play time.
  ps.Play();
  seconds(0.5);
  EXPECT_TRUE(ps.IsPlaying());
  EXPECT_GT(ps.aliveParticles(), 0);
  EXPECT_NEAR(ps.Playtime, 0.5, 0.05);
}

TEST_F(UiParticles, SettingIsPlayingFalseStopsTheEmitterAtItsNextStep) {
  auto& ps = emitter();
  seconds(1);
  const int flying = ps.aliveParticles();
  ps.setIsPlaying(false);
  // The flag is acted on in the emitter's step, so one frame has to pass before IsPlaying() is
  // read. The exact count below holds because no particle is older than about two seconds by then.
  frames(1);
  EXPECT_FALSE(ps.IsPlaying());
  seconds(1);
  EXPECT_EQ(ps.aliveParticles(), flying) << "no new emission; the five-second lives go on";
}

// With no gravity, a particle's path is its direction times Speed per frame.
TEST_F(UiParticles, AZeroConeSendsEveryParticleAlongTheDirectionAFixedStepPerFrame) {
  auto& ps = emitter([](UIParticleSystem& p) {
    p.EmissionAngle = 0;
    p.EmissionDirection = at::Vec2(3, 4);  // not unit length: it is normalised
    p.Gravity = 0;
    p.Speed = 2;
    p.EmissionsPerSecond = 20;
  });
  seconds(1);
  int seen = 0;
  for (auto& p : ps.ParticlePool) {
    if (!p->gameObject().activeSelf()) continue;
    ++seen;
    const at::Vec3 pos = p->transform().localPosition();
    // Cross-multiplying tests the ratio x : y = 3 : 4 without dividing. The opposite direction
    // would pass too, which is why y must also be positive.
    EXPECT_NEAR(pos.x * 4, pos.y * 3, 1e-3) << "on the line of (3, 4)";
    EXPECT_NEAR(pos.z, 0, 1e-6);
    EXPECT_GT(pos.y, 0);
  }
  EXPECT_GT(seen, 15);
  // The oldest has flown about a second: 60 frames of 2 units.
  float farthest = 0;
  for (auto& p : ps.ParticlePool) farthest = std::max(farthest, glm::length(p->transform().localPosition()));
  // At 20 a second the first particle appears after about three frames, so it has flown slightly
  // less than 120 units; the tolerance is two frames of travel. Without normalising, (3, 4) would
  // give steps of 10 units instead of 2.
  EXPECT_NEAR(farthest, 2 * 60, 2 * 2);
}

TEST_F(UiParticles, AtHalfTheFrameRateParticlesTravelHalfAsFar) {
  float travelled[2] = {};
  const double rates[2] = {60, 30};
  for (int i = 0; i < 2; ++i) {
    // A fresh engine for each rate starts both runs from zero with their own frame length.
    at::Engine e;
    auto& canvas = e.createObject("Canvas");
    canvas.addComponent<at::Canvas>();
    auto& ps = e.createObject("Burst", &canvas).addComponent<UIParticleSystem>();
    ps.EmissionAngle = 0;
    ps.Gravity = 0;
    ps.EmissionsPerSecond = 1.5f;  // one particle in the first second
    // Both runs last 1.7 s, in 102 frames and in 51. The first particle is born after 2/3 s and
    // flies about one second in each, so a fixed step per frame takes it half as far at 30 frames
    // a second. A second one, born at 4/3 s, is left behind by the maximum.
    for (int f = 0; f < static_cast<int>(rates[i] * 1.7); ++f) e.frame(1.0 / rates[i]);
    for (auto& p : ps.ParticlePool) travelled[i] = std::max(travelled[i], p->transform().localPosition().y);
  }
  ASSERT_GT(travelled[0], 0);
  EXPECT_NEAR(travelled[1] / travelled[0], 0.5, 0.05);
}

TEST_F(UiParticles, GravityPullsHarderWithAge) {
  auto& ps = emitter([](UIParticleSystem& p) {
    p.Speed = 0;
    p.Gravity = -1;
    p.EmissionsPerSecond = 1.5f;
  });
  // Births fall at 2/3 s and 4/3 s, so exactly one particle is active here and stays the subject
  // of the next frames.
  seconds(1);
  at::Image* first = nullptr;
  for (auto& p : ps.ParticlePool)
    if (p->gameObject().activeSelf()) first = p.get();
  ASSERT_NE(first, nullptr);
  const float y0 = first->transform().localPosition().y;
  frames(1);
  const float y1 = first->transform().localPosition().y;
  frames(1);
  const float y2 = first->transform().localPosition().y;
  EXPECT_LT(y1, y0);
  // Both differences are negative, so the smaller one is the longer fall.
  EXPECT_LT(y2 - y1, y1 - y0) << "each frame falls further than the one before";
  EXPECT_EQ(first->transform().localPosition().x, 0);
}

TEST_F(UiParticles, SizeSpinAndColourFollowTheCurvesToTheirEnds) {
  auto& ps = emitter([](UIParticleSystem& p) {
    p.Lifetime = 1;
    p.Size = 2;
    p.Rotation = 90;
    p.EmissionsPerSecond = 1.5f;  // the first particle after 2/3 s, the next after 4/3 s
    // Both curves change by 1 over a one-second life, so at age a the size factor is 0.5 + a and
    // the alpha is 1 - a.
    p.SizeOverLifetime.keys = {{0, 0.5f}, {1, 1.5f}};
    p.ColorOverLifetime.keys = {{0, {1, 0.8f, 0.2f, 1}}, {1, {1, 0.8f, 0.2f, 0}}};
  });
  at::Image* first = nullptr;
  // Stepping until the particle appears stops on its birth frame, which makes its age exact for
  // the checks that follow.
  testsupport::runUntil(
      engine,
      [&] {
        for (auto& p : ps.ParticlePool)
          if (p->gameObject().activeSelf()) first = p.get();
        return first != nullptr;
      },
      2);
  ASSERT_NE(first, nullptr);
  // Its first step ran at birth: one frame of age.
  const float a0 = static_cast<float>(testsupport::kFrame);
  EXPECT_NEAR(first->transform().localScale().x, 2 * (0.5f + a0), 1e-3);
  EXPECT_NEAR(first->color.a, 1 - a0, 1e-3);
  // Half way: the curve's middle and a quarter turn over 90 degrees per second.
  testsupport::frames(engine, 29);
  EXPECT_NEAR(first->transform().localScale().x, 2 * 1.0f, 1e-3);
  EXPECT_NEAR(first->transform().localEulerAngles().z, 45, 0.1);
  // The last step of its life shows the curves' end values (held past the end).
  float lastScale = 0, lastAlpha = 1;
  int steps = 0;
  // Values are read before each frame, so the last ones kept belong to the final step in which the
  // particle was visible. The cap of 40 ends the loop if it does not expire.
  while (first->gameObject().activeSelf() && steps < 40) {
    lastScale = first->transform().localScale().x;
    lastAlpha = first->color.a;
    testsupport::frames(engine, 1);
    ++steps;
  }
  EXPECT_FALSE(first->gameObject().activeSelf());
  // Thirty frames of life remain, and about one more passes before the particle is hidden.
  EXPECT_NEAR(steps, 31, 1);
  EXPECT_NEAR(lastScale, 2 * 1.5f, 0.02);
  EXPECT_NEAR(lastAlpha, 0, 0.01);
}

TEST_F(UiParticles, UnscaledTimeKeepsABurstPlayingWhileTheGameIsStopped) {
  for (bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "unscaled" : "game time");
    at::Engine e;
    auto& canvas = e.createObject("Canvas");
    canvas.addComponent<at::Canvas>();
    auto& ps = e.createObject("Burst", &canvas).addComponent<UIParticleSystem>();
    ps.useUnscaledTime = unscaled;
    e.setTimeScale(0);
    testsupport::seconds(e, 1);
    // With the time scale at zero, the emitter on game time must have no particles and the
    // unscaled one must have some.
    EXPECT_EQ(ps.aliveParticles() > 0, unscaled);
    EXPECT_NEAR(ps.Playtime, unscaled ? 1 : 0, 0.05);
  }
}

TEST_F(UiParticles, HidingTheEmitterHidesItsParticlesAndFreesTheirSlots) {
  auto& ps = emitter();
  seconds(1);
  ASSERT_GT(ps.aliveParticles(), 5);
  ps.gameObject().setActive(false);
  // No frame runs in between: hiding clears the particles and stops play at once.
  EXPECT_EQ(ps.aliveParticles(), 0);
  EXPECT_FALSE(ps.IsPlaying());
  ps.gameObject().setActive(true);
  ps.Play();
  seconds(1);
  // Ten are alive after one second, not twenty, so none of the earlier flights came back. The
  // child count shows the same pool was used again.
  EXPECT_NEAR(ps.aliveParticles(), 10, 1);
  EXPECT_EQ(childCount(ps), 56);
}

TEST_F(UiParticles, InitAgainReplacesThePool) {
  auto& ps = emitter([](UIParticleSystem& p) { p.PlayOnAwake = false; });
  frames(1);
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_EQ(ps.aliveParticles(), 0);
  ps.Lifetime = 1;
  ps.Init();
  frames(1);  // the old pool goes at the end of the frame
  EXPECT_EQ(ps.ParticlePool.size(), 12u);
  EXPECT_EQ(childCount(ps), 12);
}

TEST_F(UiParticles, AnOversizedPoolIsKeptToTheLimitWithAMessage) {
  std::vector<std::string> errors;
  // The sink writes to a local vector by reference, so it has to be removed before this test
  // returns.
  int sink = at::log::addSink([&](const at::LogLine& l) {
    if (l.level == at::LogLevel::Error) errors.push_back(l.text);
  });
  auto& ps = emitter([](UIParticleSystem& p) {
    // 3600 s at 10000 a second asks for over 36 million particles, far above the limit.
    p.Lifetime = 3600;
    p.EmissionsPerSecond = 10000;
    p.PlayOnAwake = false;
  });
  frames(1);
  at::log::removeSink(sink);
  EXPECT_EQ(ps.ParticlePool.size(), static_cast<size_t>(UIParticleSystem::kMaxPoolSize));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("UIParticleSystem on /Canvas/Burst"), std::string::npos) << errors[0];
}

TEST_F(UiParticles, LoadsFromASceneFileAndRefusesOutOfRangeValues) {
  auto* root = build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Burst", "components": [{"type": "UIParticleSystem", "Particle": "coin", "Looping": false,
      "Duration": 0.5, "Lifetime": 1.5, "EmissionsPerSecond": 40, "EmissionAngle": 120, "useUnscaledTime": true,
      "SizeOverLifetime": {"keys": [{"time": 1, "value": 0.2}, {"time": 0, "value": 1}]},
      "ColorOverLifetime": {"keys": [{"time": 0, "color": [1, 0.8, 0.2, 1]}]}}]}]}]})");
  ASSERT_NE(root, nullptr);
  auto* ps = engine.findObject("/Canvas/Burst")->getComponent<UIParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->Particle, "coin");
  EXPECT_TRUE(ps->useUnscaledTime);
  EXPECT_FLOAT_EQ(ps->SizeOverLifetime.evaluate(0), 1) << "keys listed out of order are sorted";
  EXPECT_FLOAT_EQ(ps->SizeOverLifetime.evaluate(1), 0.2f);
  frames(1);
  EXPECT_EQ(ps->ParticlePool.size(), 67u);

  // Out-of-range values are refused with the field named.
  testsupport::TempContent content;
  // The library is opened on a directory with an empty scene list; the scenes under test are
  // passed to it as text.
  content.write("buildlist.json", R"({"scenes": []})");
  at::ContentLibrary library(content.dir());
  for (const char* field : {R"("EmissionAngle": 400)", R"("EmissionsPerSecond": -1)", R"("Lifetime": 1e9)"}) {
    SCOPED_TRACE(field);
    std::string error;
    auto built = library.buildFromText(
        std::string(R"({"objects": [{"name": "B", "components": [{"type": "UIParticleSystem", )") + field +
            "}]}]}",
        "burst.json", error);
    EXPECT_FALSE(built);
    // Cuts the bare name out of the JSON snippet: for EmissionAngle the closing quote is at index
    // 14, so 13 characters are taken from index 1.
    EXPECT_NE(error.find(std::string(field).substr(1, std::string(field).find('"', 1) - 1)),
              std::string::npos)
        << error;
  }
}

}  // namespace
