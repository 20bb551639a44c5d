// The drivable vehicle inside the engine: player controls, code inputs,
// engine start and stop, wheels, the player-collision event.
#include "VehicleFixture.h"

namespace at::vehicletest {
namespace {

class VehicleControllerTest : public VehicleScene {};

TEST_F(VehicleControllerTest, KeyboardDrivesWhileDriverControlIsOn) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  seconds(0.5);
  input().setKey("up", true);
  seconds(3);
  EXPECT_GT(v.speed(), 15.0f);
  EXPECT_EQ(v.direction(), 1);
  EXPECT_GT(v.transform().position().z, 5.0f);
  input().setKey("up", false);
  input().setKey("down", true);  // brake
  seconds(3);
  // Stopped, then backing up on the held brake.
  EXPECT_EQ(v.direction(), -1);
  input().setKey("down", false);
  input().setKey("up", true);  // the throttle brakes, then drives on
  seconds(3);
  EXPECT_EQ(v.direction(), 1);
  input().setKey("up", false);

  // Without driver control the keys do nothing; code drives instead.
  v.setCanControl(false);
  v.handbrakeInput = 1.0f;
  seconds(4);
  // Let go before the key check: a car held by the handbrake would stay slow whatever the keys
  // did.
  v.handbrakeInput = 0.0f;
  ASSERT_EQ(v.direction(), 0);
  input().setKey("up", true);
  seconds(1);
  EXPECT_LT(v.speed(), 1.0f);
  v.throttleInput = 1.0f;
  v.steerInput = 1.0f;
  seconds(2);
  EXPECT_GT(v.speed(), 10.0f);
  EXPECT_GT(v.transform().forward().x, 0.1f);  // turned right
  input().setKey("w", false);
}

// WASD drives as the arrows do, for a player whose right hand is on the mouse.
TEST_F(VehicleControllerTest, WasdDrivesAsTheArrowsDo) {
  struct Case {
    const char* key;
    float throttle, brake, steer;
  };
  VehicleController& v = car("Car", {0, 0.05f, 0});
  for (const Case& c : {Case{"w", 1, 0, 0}, Case{"s", 0, 1, 0}, Case{"a", 0, 0, -1}, Case{"d", 0, 0, 1}}) {
    SCOPED_TRACE(c.key);
    input().setKey(c.key, true);
    // The keys end up in the same public input fields that code sets, so each mapping is read
    // there. Two frames pass after the press and again after the release, which keeps one key from
    // leaking into the next case.
    frames(2);
    EXPECT_FLOAT_EQ(v.throttleInput, c.throttle);
    EXPECT_FLOAT_EQ(v.brakeInput, c.brake);
    EXPECT_FLOAT_EQ(v.steerInput, c.steer);
    input().setKey(c.key, false);
    frames(2);
  }
}

TEST_F(VehicleControllerTest, DelayedStartCranksBeforeTheEngineRuns) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  v.setCanControl(false);
  v.stopEngine();
  v.throttleInput = 1.0f;
  seconds(1);
  EXPECT_LT(v.speed(), 0.5f);
  EXPECT_FALSE(v.engineRunning());
  v.startEngineDelayed();
  EXPECT_TRUE(v.engineStarting());
  // The two waits bracket the crank time: still off after 0.9 s, running by 1.1 s. The throttle
  // stays at 1 throughout, so the low speed comes from the engine being off.
  seconds(0.9);
  EXPECT_FALSE(v.engineRunning());
  EXPECT_LT(v.speed(), 0.5f);
  seconds(0.2);
  EXPECT_TRUE(v.engineRunning());
  EXPECT_FALSE(v.engineStarting());
  seconds(1);
  EXPECT_GT(v.speed(), 5.0f);
  // A second delayed start while running changes nothing.
  v.startEngineDelayed();
  EXPECT_FALSE(v.engineStarting());
}

TEST_F(VehicleControllerTest, TorqueAndTopSpeedCanBeChangedByCode) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  v.setCanControl(false);
  v.setTopSpeed(20);
  v.throttleInput = 1.0f;
  seconds(8);
  EXPECT_NEAR(v.speed(), 20.0f, 1.5f);
  // The limit is lifted far above the current 20 or so, so it cannot be what keeps the car from
  // gaining speed once the torque is zero.
  v.setTopSpeed(100);
  v.setEngineTorque(0);
  float before = v.speed();
  seconds(1);
  EXPECT_LE(v.speed(), before);
}

TEST_F(VehicleControllerTest, WheelsArePlacedAndReportGroundContact) {
  // Dropped from 1.5 up, so that two frames later the wheels are still in the air.
  VehicleController& v = car("Car", {0, 1.5f, 0});
  frames(2);
  EXPECT_FALSE(v.frontLeftWheelGrounded());
  seconds(2);
  EXPECT_TRUE(v.frontLeftWheelGrounded());
  EXPECT_TRUE(v.wheelGrounded("RR"));
  EXPECT_FALSE(v.wheelGrounded("nope"));
  GameObject* fl = v.wheels[0].model.get();
  ASSERT_NE(fl, nullptr);
  // The car stands at x 0 and z 0, so the model's world x and z are those of the FL WheelConfig in
  // the fixture.
  EXPECT_NEAR(fl->transform().position().x, -0.8f, 0.02f);
  EXPECT_NEAR(fl->transform().position().y, 0.35f, 0.03f);
  EXPECT_NEAR(fl->transform().position().z, 1.35f, 0.02f);
}

TEST_F(VehicleControllerTest, DisabledControllerHoldsTheVehicle) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  v.setCanControl(false);
  v.throttleInput = 1.0f;
  seconds(2);
  ASSERT_GT(v.speed(), 10.0f);
  // The throttle stays at 1, so the stop comes from disabling alone, and the car pulls away again
  // after enabling without new input.
  v.setEnabled(false);
  seconds(3);
  EXPECT_LT(v.speed(), 0.5f);
  v.setEnabled(true);
  seconds(1);
  EXPECT_GT(v.speed(), 3.0f);
}

TEST_F(VehicleControllerTest, PlayerCollisionEventNamesTheVehicleAndWhatItHit) {
  car("Player", {0, 0.05f, 0});
  VehicleController& parked = car("Parked", {10, 0.05f, 0});
  parked.setCanControl(false);
  auto& wall = engine.createObject("Wall");
  // 30 wide, the wall spans x -15 to 15 and blocks both cars, at x 0 and 10. Its near face is at z
  // 14.5, 12.4 m from noses that start at 2.1.
  wall.transform().setPosition({0, 1, 15});
  wall.addComponent<BoxCollider>().size = {30, 2, 1};
  std::vector<std::string> heard;
  int id = VehicleController::addPlayerCollisionListener([&](VehicleController& who, const Collision& c) {
    heard.push_back(who.gameObject().name() + " hit " + c.gameObject->name());
  });
  // Both drive into the wall: the player by keyboard, the other by code.
  parked.throttleInput = 1.0f;
  input().setKey("up", true);
  seconds(4);
  input().setKey("up", false);
  // The listener is registered on the class, not on a car, and captures heard by reference. It is
  // removed before the first ASSERT, whose early return would otherwise leave it registered.
  VehicleController::removePlayerCollisionListener(id);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "Player hit Wall");
  // rfind with position 0 matches only at the start, so "Player hit Parked" would still be
  // allowed.
  for (const auto& h : heard) EXPECT_EQ(h.rfind("Parked", 0), std::string::npos) << h;
}

TEST_F(VehicleControllerTest, VehicleWithoutWheelsIsALogLine) {
  LogCapture capture;
  auto& go = engine.createObject("Cart");
  go.addComponent<Rigidbody>();
  go.addComponent<BoxCollider>();
  go.addComponent<VehicleController>();
  frames(3);
  EXPECT_TRUE(capture.containsError("VehicleController on /Cart: vehicle has no wheels"));
}

}  // namespace
}  // namespace at::vehicletest
