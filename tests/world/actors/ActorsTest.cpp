// The world's small moving actors: wanderers between waypoints that jump on a
// tap, swinging objects, props that face the player's vehicle, and the flat
// marker that follows a vehicle or a trailer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Provider.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "shared/SavedKeys.h"
#include "support/Frames.h"
#include "world/PlayerVehicleSource.h"
#include "world/actors/BackAndForth.h"
#include "world/actors/FollowScript.h"
#include "world/actors/RandomMovement.h"
#include "world/actors/lookTowards.h"

namespace actorstest {
namespace {

using namespace at;
using testsupport::frames;
using testsupport::runFor;
using testsupport::runUntil;

class Actors : public ::testing::Test {
 protected:
  Actors() { log::setEcho(false); }
  ~Actors() override { log::setEcho(true); }
  Engine engine;
};

// ---- wanderers ----

struct Walker {
  explicit Walker(Engine& e, std::vector<Vec3> spots) {
    GameObject& o = e.createObject("Walker");
    animator = &o.addComponent<Animator>();
    wander = &o.addComponent<RandomMovement>();
    for (size_t i = 0; i < spots.size(); ++i) {
      GameObject& w = e.createObject("W" + std::to_string(i));
      w.transform().setPosition(spots[i]);
      wander->waypoints.emplace_back(&w);
    }
    self = &o;
  }
  float walk() const { return animator->getFloat("walk"); }
  GameObject* self;
  Animator* animator;
  RandomMovement* wander;
};

TEST_F(Actors, AWandererWithOneWaypointWalksThereOnceThenRests) {
  Walker w(engine, {Vec3(0, 0, 4)});
  // It waits a second into the level, then walks at 2 m/s, turning to face
  // its way, "walk" at 1 until the frame it arrives.
  runFor(engine, 1.2);
  EXPECT_FLOAT_EQ(w.walk(), 1.0f);
  EXPECT_GT(w.self->transform().position().z, 0.0f);
  EXPECT_GT(w.self->transform().forward().z, 0.5f);
  ASSERT_TRUE(runUntil(
      engine, [&] { return w.walk() == 0.0f; }, 3.0));
  EXPECT_EQ(w.self->transform().position(), Vec3(0, 0, 4));
  EXPECT_NEAR(engine.time().time, 3.0, 0.05);  // 1 s wait + 4 m at 2 m/s
  // It stays there: "walk" never comes back.
  for (int i = 0; i < 8 * 60; ++i) {
    engine.frame(testsupport::kFrame);
    ASSERT_EQ(w.walk(), 0.0f) << "at " << engine.time().time;
  }
  EXPECT_EQ(w.self->transform().position(), Vec3(0, 0, 4));
}

TEST_F(Actors, AWandererRestsAboutTwoSecondsBetweenWalks) {
  Walker w(engine, {Vec3(0, 0, 2), Vec3(6, 0, 2)});
  ASSERT_TRUE(runUntil(
      engine, [&] { return w.walk() == 1.0f; }, 2.0));
  ASSERT_TRUE(runUntil(
      engine, [&] { return w.walk() == 0.0f; }, 3.0));
  const double arrived = engine.time().time;
  // Whichever waypoint comes next, the next walk starts 2 s (or, after the
  // same waypoint again, a multiple of 2 s) after the arrival.
  ASSERT_TRUE(runUntil(
      engine, [&] { return w.walk() == 1.0f; }, 20.0));
  const double rest = engine.time().time - arrived;
  EXPECT_NEAR(std::fmod(rest + 0.1, 2.0), 0.1, 0.1) << rest;
  EXPECT_GE(rest, 1.95);
}

TEST_F(Actors, TapsWithinTheJumpRateJumpOnce) {
  Walker a(engine, {});
  Walker b(engine, {});
  Input& in = Input::of(engine);
  auto tap = [&] {
    in.pointerDown(Vec2(100, 100));
    frames(engine, 1);
    in.pointerUp(Vec2(100, 100));
    frames(engine, 1);
  };
  auto jumped = [](Walker& w) {
    const bool j = w.animator->getBool("jump");
    w.animator->resetTrigger("jump");
    return j;
  };
  // Two seconds must first pass since the last jump (none yet: time 0).
  runFor(engine, 1.0);
  tap();
  EXPECT_FALSE(jumped(a));
  runFor(engine, 1.5);
  tap();
  EXPECT_TRUE(jumped(a));
  EXPECT_TRUE(jumped(b));
  runFor(engine, 1.0);
  tap();  // within 2 s of the jump
  EXPECT_FALSE(jumped(a));
  EXPECT_FALSE(jumped(b));
  runFor(engine, 1.2);
  // The keyboard's jump key stands in for the tap.
  in.setKey(RandomMovement::kJumpKey, true);
  frames(engine, 1);
  in.setKey(RandomMovement::kJumpKey, false);
  frames(engine, 1);
  EXPECT_TRUE(jumped(a));
  EXPECT_TRUE(jumped(b));
}

// ---- swinging ----

TEST_F(Actors, BackAndForthBobsAboutItsStart) {
  GameObject& o = engine.createObject("Buoy");
  o.transform().setLocalPosition(Vec3(3, 2, 1));
  auto& swing = o.addComponent<BackAndForth>();
  swing.y = 1;
  frames(engine, 1);
  EXPECT_EQ(swing.startPos, Vec3(3, 2, 1));
  // sin(2 t) * 1.5 up and down: the top at π/4 s, the bottom at 3π/4 s, a
  // period of π s; x and z stay.
  const double pi = std::numbers::pi;
  float top = 0, bottom = 0;
  while (engine.time().time < pi) {
    engine.frame(testsupport::kFrame);
    top = std::max(top, o.transform().localPosition().y - 2.0f);
    bottom = std::min(bottom, o.transform().localPosition().y - 2.0f);
    ASSERT_FLOAT_EQ(o.transform().localPosition().x, 3.0f);
  }
  EXPECT_NEAR(top, 1.5f, 0.01f);
  EXPECT_NEAR(bottom, -1.5f, 0.01f);
  EXPECT_NEAR(o.transform().localPosition().y - 2.0f,
              1.5f * std::sin(2.0f * static_cast<float>(engine.time().time)), 1e-4f);
  EXPECT_NEAR(swing.sinValue, std::sin(2.0f * static_cast<float>(engine.time().time)), 1e-4f);
}

// ---- facing the player ----

struct FakeSwitcher : PlayerVehicleSource {
  GameObject* vehicle = nullptr;
  GameObject* currentPlayerVehicle() const override { return vehicle; }
};

TEST_F(Actors, APropFacesTheVehicleDrivenThreeSecondsIn) {
  FakeSwitcher switcher;
  provide<PlayerVehicleSource>(engine, switcher);
  GameObject& truck = engine.createObject("Truck");
  GameObject& car = engine.createObject("Car");
  truck.transform().setPosition(Vec3(10, 5, 0));
  car.transform().setPosition(Vec3(0, 0, -10));
  switcher.vehicle = &truck;
  GameObject& sign = engine.createObject("Sign");
  sign.transform().setPosition(Vec3(0, 1, 0));
  auto& look = sign.addComponent<lookTowards>();

  runFor(engine, 2.9);
  EXPECT_FALSE(look.startCal);
  EXPECT_NEAR(sign.transform().forward().z, 1.0f, 1e-4f);
  runFor(engine, 0.2);
  ASSERT_TRUE(look.startCal);
  // It turns about the vertical only: level, towards the truck's x and z.
  EXPECT_NEAR(sign.transform().forward().x, 1.0f, 1e-4f);
  EXPECT_NEAR(sign.transform().forward().y, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(sign.transform().position().y, 1.0f);
  truck.transform().setPosition(Vec3(0, 5, 10));
  frames(engine, 1);
  EXPECT_NEAR(sign.transform().forward().z, 1.0f, 1e-4f);
  // The player switching to the car later is not followed.
  switcher.vehicle = &car;
  frames(engine, 2);
  EXPECT_NEAR(sign.transform().forward().z, 1.0f, 1e-4f);
  withdraw<PlayerVehicleSource>(engine);
}

TEST_F(Actors, APropWithoutAVehicleSwitcherStaysPut) {
  GameObject& sign = engine.createObject("Sign");
  auto& look = sign.addComponent<lookTowards>();
  runFor(engine, 4);
  EXPECT_FALSE(look.startCal);
  EXPECT_NEAR(sign.transform().forward().z, 1.0f, 1e-4f);
}

// ---- the follow marker ----

TEST_F(Actors, TheMarkerFollowsFlatAndGoesWithItsTarget) {
  GameObject& trailer = engine.createObject("Trailer");
  trailer.transform().setPositionAndRotation(Vec3(4, 1, 7), quatFromEuler(Vec3(10, 30, 5)));
  GameObject& marker = engine.createObject("Marker");
  auto& follow = marker.addComponent<FollowScript>();
  // Nothing to follow yet: it waits.
  frames(engine, 2);
  ASSERT_FALSE(marker.destroyed());
  follow.followObject(Ref<GameObject>(&trailer), true);
  frames(engine, 1);
  EXPECT_EQ(marker.transform().position(), Vec3(4, 1, 7));
  const Vec3 e = marker.transform().eulerAngles();
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.y, 120.0f, 1e-3f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
  engine.destroy(&trailer);
  frames(engine, 1);  // the trailer goes at the end of this frame
  frames(engine, 1);  // the marker sees it gone
  frames(engine, 1);
  EXPECT_TRUE(engine.findObject("/Marker") == nullptr);
}

TEST_F(Actors, TheMarkerSizeComesFromTheSelectedVehicle) {
  struct Case {
    int selected;
    bool trailer;
    Vec3 scale;
  };
  const Case cases[] = {
      {0, true, {10, 0.000001f, 4.4f}},
      {0, false, {10, 0.000001f, 4.4f}},
      {1, true, {10, 0.000001f, 4}},
      {1, false, {7, 0.000001f, 4}},
      {2, true, {10, 0.0000001f, 4}},
      {2, false, {10, 0.0000001f, 3.5f}},
      {3, true, {2, 2, 2}},
      {-1, false, {2, 2, 2}},
  };
  GameObject& car = engine.createObject("Car");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SelectedVehicle " << c.selected << (c.trailer ? " trailer" : " car"));
    engine.prefs().setInt(keys::SelectedVehicle, c.selected);
    GameObject& marker = engine.createObject("Marker");
    marker.transform().setLocalScale(Vec3(2));
    marker.addComponent<FollowScript>().followObject(Ref<GameObject>(&car), c.trailer);
    EXPECT_EQ(marker.transform().localScale(), c.scale);
    engine.destroyImmediate(&marker);
  }
}

}  // namespace
}  // namespace actorstest
