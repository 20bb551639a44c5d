// Driving: acceleration, top speed, brakes and reverse, steering, slopes and
// ramps, and a truck pulling its trailer round a full circle.
#include "PhysicsFixture.h"

#include "platform/physics/bullet/TriangleMesh.h"

namespace at::phys::test {
namespace {

TEST_F(VehicleTest, FullThrottleReachesTopSpeedAndTheBrakeStopsIt) {
  ground();
  Vehicle& v = car({0, 0.05f, 0});
  steps(50);  // settle on the springs
  EXPECT_EQ(v.direction(), 0);
  v.setInputs(1, 0, 0, 0);
  float fastest = 0.0f;
  float at50 = -1.0f;
  int highestGear = 0;
  for (int i = 0; i < 2000; ++i) {
    world.step();
    fastest = std::max(fastest, v.speedKmh());
    highestGear = std::max(highestGear, v.gear());
    if (at50 < 0.0f && v.speedKmh() >= 50.0f) at50 = world.fixedStep() * static_cast<float>(i);
  }
  EXPECT_GT(at50, 2.0f);  // a car, not a rocket
  EXPECT_LT(at50, 10.0f);
  EXPECT_NEAR(v.speedKmh(), 100.0f, 2.5f);
  EXPECT_LT(fastest, 102.0f);
  EXPECT_EQ(highestGear, 5);
  EXPECT_EQ(v.direction(), 1);
  EXPECT_GT(uprightness(*v.chassis()), 0.99f);

  v.setInputs(0, 1, 0, 0);
  glm::vec3 from = v.chassis()->pose().position;
  int stepsToStop = 0;
  while (v.direction() != 0 && stepsToStop < 1000) {
    world.step();
    ++stepsToStop;
  }
  float distance = glm::length(v.chassis()->pose().position - from);
  // From 100 km/h at 8 m/s^2: about 3.5 s and 48 m.
  EXPECT_LT(static_cast<float>(stepsToStop) * world.fixedStep(), 4.5f);
  EXPECT_LT(distance, 60.0f);
  EXPECT_GT(distance, 35.0f);
  EXPECT_LT(std::abs(v.chassis()->pose().position.x), 0.5f);  // straight

  // Holding the brake at a standstill backs up, no faster than reverse allows.
  steps(500);
  EXPECT_EQ(v.direction(), -1);
  EXPECT_EQ(v.gear(), -1);
  EXPECT_NEAR(v.speedKmh(), -30.0f, 2.0f);
}

TEST_F(VehicleTest, SteeringTurnsTowardsItsSign) {
  ground();
  for (float steer : {1.0f, -1.0f}) {
    SCOPED_TRACE(steer);
    Vehicle& v = car({steer * 30.0f, 0.05f, 0});
    steps(30);
    for (int i = 0; i < 100; ++i) {
      cruise(v, 20.0f, steer * 0.5f);
      world.step();
    }
    // Right (+x) for positive steering.
    EXPECT_GT(heading(*v.chassis()) * steer, 0.3f);
    EXPECT_GT((v.chassis()->pose().position.x - steer * 30.0f) * steer, 0.5f);
    EXPECT_GT(uprightness(*v.chassis()), 0.97f);
  }
}

TEST_F(VehicleTest, EngineOffGivesNoDrive) {
  ground();
  Vehicle& v = car({0, 0.05f, 0});
  v.setEngineRunning(false);
  v.setInputs(1, 0, 0, 0);
  steps(200);
  EXPECT_LT(std::abs(v.speedKmh()), 0.5f);
  v.setEngineRunning(true);
  steps(100);
  EXPECT_GT(v.speedKmh(), 10.0f);
}

TEST_F(VehicleTest, WheelsReportGroundContactEach) {
  ground();
  Vehicle& v = car({0, 3, 0});
  const int fl = v.wheelIndex("FL");
  ASSERT_EQ(fl, 0);
  EXPECT_EQ(v.wheelIndex("nope"), -1);
  world.step();
  for (int i = 0; i < v.wheelCount(); ++i) EXPECT_FALSE(v.wheelGrounded(i));
  steps(100);
  for (int i = 0; i < v.wheelCount(); ++i) EXPECT_TRUE(v.wheelGrounded(i));
  // Wheel centres rest a radius above the ground, under their mounts.
  Pose w = v.wheelPose(fl);
  EXPECT_NEAR(w.position.y, 0.35f, 0.03f);
  EXPECT_NEAR(w.position.x, -0.8f, 0.01f);
  EXPECT_NEAR(v.wheelContactPoint(fl).y, 0.0f, 0.01f);
  // Lifted off the ground, the wheels hang free again.
  v.chassis()->setPose(at({0, 3, 0}));
  steps(1);
  EXPECT_FALSE(v.wheelGrounded(fl));
}

TEST_F(VehicleTest, ParkedCarHoldsOnASlope) {
  ColliderDesc d;
  d.shape = Shape::box({20, 1, 40});
  d.pose = Pose{{0, -0.5f, 0}, glm::angleAxis(glm::radians(-15.0f), glm::vec3(1, 0, 0))};
  Collider slope(world, d);
  // Uphill is +z, the way the car faces.
  Vehicle& v = car({0, std::tan(glm::radians(15.0f)) * 2.0f + 0.3f, 2});
  steps(100);
  glm::vec3 settled = v.chassis()->pose().position;
  steps(250);
  EXPECT_LT(glm::length(v.chassis()->pose().position - settled), 0.05f);
  for (int i = 0; i < v.wheelCount(); ++i) EXPECT_TRUE(v.wheelGrounded(i));
}

TEST_F(VehicleTest, CarDrivesUpARampOntoARaisedDeckAndStaysThere) {
  ground();
  const float deck = 1.2f;
  // A 6 m ramp up to a deck 10 m long, like a trailer's lower deck.
  auto ramp = TriangleMesh::create({{-1.6f, 0, 0}, {1.6f, 0, 0}, {1.6f, deck, 6}, {-1.6f, deck, 6}},
                                   {0, 2, 1, 0, 3, 2});
  ColliderDesc rd;
  rd.shape = Shape::triangles(ramp);
  Collider rampCollider(world, rd);
  staticBox({0, deck - 0.2f, 11}, {3.2f, 0.4f, 10});
  Vehicle& v = car({0, 0.05f, -8});
  steps(30);
  bool onDeck = false;
  for (int i = 0; i < 1500 && !onDeck; ++i) {
    cruise(v, 12.0f, 0.0f);
    world.step();
    onDeck = v.chassis()->pose().position.z > 10.0f;
  }
  ASSERT_TRUE(onDeck);
  v.setInputs(0, 1, 0, 0);
  while (v.direction() != 0) world.step();
  v.setInputs(0, 0, 0, 0);
  steps(250);
  Pose p = v.chassis()->pose();
  EXPECT_NEAR(p.position.y, deck, 0.1f);
  EXPECT_GT(p.position.z, 10.0f);
  EXPECT_LT(p.position.z, 15.5f);  // the rear stays on the deck
  EXPECT_LT(std::abs(p.position.x), 0.3f);
  EXPECT_LT(std::abs(v.speedKmh()), 0.2f);
  for (int i = 0; i < v.wheelCount(); ++i) EXPECT_TRUE(v.wheelGrounded(i));
}

TEST_F(VehicleTest, TruckAndTrailerTurnAFullCircleWithoutTipping) {
  ground();
  Rig rig = truckAndTrailer({0, 0.05f, 0});
  Body& truck = *rig.truck->chassis();
  Body& trailer = *rig.trailer->chassis();
  steps(100);
  EXPECT_GT(uprightness(trailer), 0.99f);
  // The trailer rests level on its wheels and the kingpin.
  EXPECT_NEAR(trailer.pose().position.y, 1.45f, 0.15f);

  float turned = 0.0f;
  float last = heading(truck);
  float leastUpright = 1.0f;
  float widest = 0.0f;
  int stepsTaken = 0;
  while (turned < 2.0f * 3.14159265f && stepsTaken < 6000) {
    cruise(*rig.truck, 18.0f, 0.8f);
    world.step();
    ++stepsTaken;
    float h = heading(truck);
    float d = h - last;
    if (d > 3.14159265f) d -= 2.0f * 3.14159265f;
    if (d < -3.14159265f) d += 2.0f * 3.14159265f;
    turned += d;
    last = h;
    leastUpright = std::min({leastUpright, uprightness(trailer), uprightness(truck)});
    widest = std::max(widest, std::abs(rig.hitch->articulation()));
  }
  EXPECT_GE(turned, 2.0f * 3.14159265f);
  EXPECT_GT(leastUpright, 0.97f);
  // Turning right the trailer trails inside, on the tractor's left.
  EXPECT_LT(rig.hitch->articulation(), -5.0f);
  EXPECT_LT(widest, 60.0f);
  // Still coupled: the trailer's kingpin is on the truck's fifth wheel.
  glm::vec3 kingpin = trailer.pose().position;
  glm::vec3 fifthWheel = truck.pose().transformPoint({0, 1.45f, -1.85f});
  EXPECT_LT(glm::length(kingpin - fifthWheel), 0.05f);
  for (int i = 0; i < rig.trailer->wheelCount(); ++i) EXPECT_TRUE(rig.trailer->wheelGrounded(i));
}

TEST_F(VehicleTest, TrailerFollowsStraightAndStopsWithTheTruck) {
  ground();
  Rig rig = truckAndTrailer({0, 0.05f, 0});
  steps(50);
  for (int i = 0; i < 750; ++i) {
    cruise(*rig.truck, 50.0f, 0.0f);
    world.step();
  }
  EXPECT_NEAR(rig.truck->speedKmh(), 50.0f, 3.0f);
  EXPECT_NEAR(rig.trailer->speedKmh(), rig.truck->speedKmh(), 1.0f);
  EXPECT_LT(std::abs(rig.hitch->articulation()), 1.0f);
  rig.truck->setInputs(0, 1, 0, 0);
  int n = 0;
  while (rig.truck->direction() != 0 && n++ < 1000) world.step();
  rig.truck->setInputs(0, 0, 0, 0);
  steps(100);
  EXPECT_LT(std::abs(rig.trailer->speedKmh()), 0.5f);
  EXPECT_LT(std::abs(rig.hitch->articulation()), 2.0f);  // no jack-knife
}

}  // namespace
}  // namespace at::phys::test
