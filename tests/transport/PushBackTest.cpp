// The flying truck's push-back: the nose sensor that sees obstacles tagged
// "detectionObject" within 2 units, and the push straight back along the
// truck's axis for a fixed time.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "support/Frames.h"
#include "transport/FlyingVehicle.h"
#include "transport/truckCollision.h"
#include "transport/truckRayCast.h"

namespace {

using testsupport::kFrame;

// Stands in for the flying truck: whether it still cruises.
class FlightStandIn : public at::Component, public at::FlyingVehicle {
 public:
  bool cruising = true;
  at::Ref<at::truckCollision> pushBack;
  void stopCruising() override { cruising = false; }
  at::truckCollision* collisionManager() const override { return pushBack.get(); }
};

class PushBack : public ::testing::Test {
 protected:
  PushBack() {
    at::log::setEcho(false);
    at::installPlugins(engine);
    truck = &engine.createObject("Truck");
    // Heading east, so that "back" is not a world axis by accident.
    truck->transform().setPositionAndRotation({0, 20, 0}, at::quatFromEuler({0, 90, 0}));
    pushBack = &truck->addComponent<at::truckCollision>();
    flight = &engine.createObject("Flight").addComponent<FlightStandIn>();
    flight->pushBack = pushBack;
    pushBack->_flyingTruck = flight;
    pushBack->player = truck;
    auto& nose = engine.createObject("Nose", truck);
    nose.transform().setLocalPosition({0, 0, 4});
    sensor = &nose.addComponent<at::truckRayCast>();
    sensor->flyingTruckManger = flight;
    sensor->setEnabled(false);
  }
  ~PushBack() override { at::log::setEcho(true); }

  // An obstacle box whose near face is `distance` ahead of the nose.
  at::GameObject& obstacle(float distance, const std::string& tag, bool isTrigger = false) {
    auto& o = engine.createObject("Obstacle");
    o.setTag(tag);
    o.transform().setPosition({4 + distance + 1, 20, 0});
    auto& box = o.addComponent<at::BoxCollider>();
    box.size = {2, 6, 6};
    box.isTrigger = isTrigger;
    return o;
  }
  float x() const { return truck->transform().position().x; }
  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }

  at::Engine engine;
  at::GameObject* truck = nullptr;
  at::truckCollision* pushBack = nullptr;
  FlightStandIn* flight = nullptr;
  at::truckRayCast* sensor = nullptr;
};

TEST_F(PushBack, StopsTheCruiseAndMovesTheTruckStraightBackForItsDuration) {
  frames(1);
  pushBack->pushBackTruck();
  EXPECT_FALSE(flight->cruising);
  EXPECT_TRUE(pushBack->startPushBack);
  seconds(1);
  EXPECT_NEAR(x(), -20.0f, 0.5f);
  EXPECT_NEAR(truck->transform().position().z, 0.0f, 1e-3f);
  seconds(1.05);
  EXPECT_FALSE(pushBack->startPushBack);
  // 20 units a second for 2 s (within a frame's step).
  EXPECT_NEAR(x(), -40.0f, 0.5f);
  seconds(1);
  EXPECT_NEAR(x(), -40.0f, 0.5f);
}

TEST_F(PushBack, ASecondPushBackEndsWhenTheFirstOneDoes) {
  frames(1);
  pushBack->pushBackTruck();
  seconds(1);
  pushBack->pushBackTruck();
  seconds(1.05);
  EXPECT_FALSE(pushBack->startPushBack);
  EXPECT_NEAR(x(), -40.0f, 0.5f);
  seconds(1);  // the second one's end changes nothing more
  EXPECT_NEAR(x(), -40.0f, 0.5f);
}

TEST_F(PushBack, TheSensorSeesOnlyTaggedSolidObstaclesWithinReach) {
  struct Case {
    const char* what;
    float distance;
    const char* tag;
    bool isTrigger;
    bool enabled;
    bool pushed;
  };
  for (const Case& c : {Case{"tagged, 1.5 ahead", 1.5f, "detectionObject", false, true, true},
                        Case{"tagged, 3 ahead", 3.0f, "detectionObject", false, true, false},
                        Case{"another tag", 1.5f, "Barrier", false, true, false},
                        Case{"a trigger volume", 1.5f, "detectionObject", true, true, false},
                        Case{"sensor off (on the ground)", 1.5f, "detectionObject", false, false, false}}) {
    SCOPED_TRACE(c.what);
    truck->transform().setPosition({0, 20, 0});
    flight->cruising = true;
    at::GameObject& o = obstacle(c.distance, c.tag, c.isTrigger);
    frames(2);  // the physics takes the new obstacle in
    sensor->setEnabled(c.enabled);
    frames(3);
    EXPECT_EQ(!flight->cruising, c.pushed);
    EXPECT_EQ(pushBack->startPushBack, c.pushed);
    seconds(2.1);
    sensor->setEnabled(false);
    engine.destroy(&o);
    frames(1);
  }
}

// An obstacle that keeps in front of the sensor (it moves with the truck):
// every frame pushes again, yet the truck stops 2 s after the first push.
TEST_F(PushBack, ASensorThatKeepsSeeingTheObstacleStillStopsTwoSecondsAfterTheFirstPush) {
  at::GameObject& o = obstacle(1.0f, "detectionObject");
  o.transform().setParent(&truck->transform());
  sensor->setEnabled(true);
  frames(2);
  ASSERT_TRUE(pushBack->startPushBack);
  const float start = x();
  seconds(1.95);
  EXPECT_TRUE(pushBack->startPushBack);
  seconds(0.1);
  EXPECT_FALSE(pushBack->startPushBack);
  EXPECT_NEAR(x(), start - 40.0f, 1.0f);
}

}  // namespace
