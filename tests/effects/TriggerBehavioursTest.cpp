// The behaviours started by trigger volumes, driven through real physics: a
// vehicle of several colliders drives through each volume.
#include <gtest/gtest.h>

#include "effects/ColliderEvents.h"
#include "effects/ContactBehaviours.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Plugin.h"
#include "platform/physics/BodyTag.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenAnimation.h"
#include "support/EngineTest.h"

namespace {

using at::Vec3;

class TriggerBehaviours : public at::test::EngineTest {
 protected:
  TriggerBehaviours() { at::installPlugins(engine); }

  // A trigger box 4 m deep across the road at z = 0.
  at::GameObject& zone(const char* name, float x = 0) {
    auto& z = engine.createObject(name);
    z.transform().setPosition({x, 1, 0});
    auto& box = z.addComponent<at::BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(6, 2, 4);
    return z;
  }

  // A car of three colliders (body, cab, bumper) at z = -10, rolling along +z
  // without gravity at 10 m/s; its tag is on its body's object and on the body
  // and bumper colliders (the cab's is left untagged, as a part may be). Its front
  // reaches the zone after 0.56 s, its back leaves it after 1.24 s.
  at::GameObject& car(const char* tag, float x = 0) {
    auto& c = engine.createObject("Car");
    c.setTag(tag);
    c.transform().setPosition({x, 1, -10});
    auto& rb = c.addComponent<at::Rigidbody>();
    rb.useGravity = false;
    const Vec3 parts[] = {{0, 0, 0}, {0, 0.5f, 1}, {0, -0.3f, 2}};
    for (const Vec3& p : parts) {
      auto& part = engine.createObject("Part", &c);
      if (p.z != 1) part.setTag(tag);
      part.transform().setLocalPosition(p);
      part.addComponent<at::BoxCollider>().size = Vec3(1.6f, 0.6f, 0.8f);
    }
    frames(1);
    rb.setVelocity(Vec3(0, 0, 10));
    return c;
  }
};

TEST_F(TriggerBehaviours, ColliderEventsFireOncePerVisitOfAVehicle) {
  auto& gate = zone("Gate").addComponent<at::ColliderEvents>();
  gate.tagToCheck = "Player";
  int entered = 0, left = 0;
  gate.enterTrig.addListener([&] { ++entered; });
  gate.exitTrig.addListener([&] { ++left; });
  auto& other = car("TrafficCar", 20);
  (void)other;
  auto& player = car("Player");
  at::ColliderEvents::handAnimationCheck = false;
  seconds(1.1);  // the front is in, the back not yet
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(at::ColliderEvents::handAnimationCheck);
  // The player leaves the car while inside: it drives out "Untagged" and still
  // counts as gone.
  at::tagWithColliders(player, "Untagged");
  seconds(1.5);
  EXPECT_EQ(entered, 1) << "one vehicle, one entry, however many colliders";
  EXPECT_EQ(left, 1);
  // Back through: a second visit is a second entry.
  at::tagWithColliders(player, "Player");
  player.getComponent<at::Rigidbody>()->setVelocity(Vec3(0, 0, -10));
  seconds(2.6);
  EXPECT_EQ(entered, 2);
  EXPECT_EQ(left, 2);
}

TEST_F(TriggerBehaviours, TweenonTriggerPlaysWhileThePlayerIsInsideAndRewindsAfter) {
  auto& z = zone("BoomGate");
  auto& arm = engine.createObject("Arm", &z);
  auto& lift = arm.addComponent<at::TweenAnimation>();
  lift.animationType = at::TweenAnimationType::LocalRotate;
  lift.endValue = Vec3(0, 0, 80);
  lift.duration = 0.5f;
  lift.autoPlay = false;
  z.addComponent<at::TweenonTrigger>()._anim.reset(&lift);
  auto& traffic = car("TrafficCar");
  seconds(2.6);  // through and out: not the player
  EXPECT_NEAR(arm.transform().localEulerAngles().z, 0, 1e-3);
  engine.destroyImmediate(&traffic);

  auto& player = car("Player");
  seconds(1.1);  // in for more than the tween's half second
  EXPECT_NEAR(arm.transform().localEulerAngles().z, 80, 0.5);
  seconds(0.3);  // out
  EXPECT_NEAR(arm.transform().localEulerAngles().z, 0, 1e-3);
  EXPECT_FALSE(lift.isPlaying());
  (void)player;
}

TEST_F(TriggerBehaviours, ActiveObjRevealsForThePlayerAndGoes) {
  auto& z = zone("Reveal");
  auto& hidden = engine.createObject("Hidden");
  hidden.setActive(false);
  z.addComponent<at::ActiveObj>().objectToReveal.reset(&hidden);
  auto& traffic = car("TrafficCar");
  seconds(1.2);
  EXPECT_FALSE(hidden.activeSelf());
  engine.destroyImmediate(&traffic);
  car("Player");
  seconds(0.7);
  EXPECT_TRUE(hidden.activeSelf());
  EXPECT_FALSE(z.destroyed());
  seconds(0.4);
  EXPECT_EQ(engine.findObject("/Reveal"), nullptr);
}

TEST_F(TriggerBehaviours, ACoinIsCollectedByAnyVehicleOnceFliesUpAndGoes) {
  auto& coin = zone("Coin");
  auto& source = coin.addComponent<at::AudioSource>();
  auto& pickup = coin.addComponent<at::CoinPickup>();
  pickup.Clip = "coin";
  car("TrafficCar");
  seconds(0.5);
  ASSERT_FALSE(pickup.AnimateNow);
  seconds(0.1);
  ASSERT_TRUE(pickup.AnimateNow) << "any collider collects it";
  EXPECT_TRUE(source.isSounding());
  const float y0 = coin.transform().position().y;
  frames(1);
  EXPECT_NEAR(coin.transform().position().y - y0, 10 * 5 * testsupport::kFrame, 1e-3);
  seconds(0.5);
  EXPECT_EQ(engine.findObject("/Coin"), nullptr);
}

TEST_F(TriggerBehaviours, IgnoreCollisionLetsTheCarsThroughTheTruck) {
  for (bool ignoring : {false, true}) {
    SCOPED_TRACE(ignoring ? "ignoring" : "colliding");
    at::Engine e;
    at::installPlugins(e);
    auto& truck = e.createObject("Truck");
    auto& deck = e.createObject("Deck", &truck);
    deck.addComponent<at::BoxCollider>().size = Vec3(4, 0.5f, 10);
    auto& carObj = e.createObject("Car");
    carObj.transform().setPosition({0, 2, 0});
    carObj.addComponent<at::Rigidbody>();
    e.createObject("Body", &carObj).addComponent<at::BoxCollider>().size = Vec3(1.6f, 1, 3.5f);
    auto& rig = e.createObject("Rig").addComponent<at::IgnoreCollision>();
    rig.truck.reset(&truck);
    if (ignoring) rig.car1Array = {at::Ref<at::GameObject>(&carObj)};
    testsupport::seconds(e, 1.5);
    const float y = carObj.transform().position().y;
    if (ignoring)
      EXPECT_LT(y, -2) << "the car falls through the deck";
    else
      EXPECT_GT(y, 0.5f) << "the car rests on the deck";
  }
}

}  // namespace
