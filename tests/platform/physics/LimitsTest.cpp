// Values no physics can hold (not numbers, or far beyond anything in the
// game) are refused or held at the limits where they come in, and a body or
// vehicle that still goes wrong is put back: nothing crashes, nothing is left
// as NaN.
#include "PhysicsFixture.h"

#include <limits>

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/physics/bullet/Limits.h"

namespace at::phys::test {
namespace {

// Feeds NaN, infinite, zero and huge values into bodies and vehicles and checks that the
// simulation still ends in a usable state. The tables pair a name with a function that applies one
// bad value; the loops build a new body for each entry, apply the value, step the world and then
// test the result. Two further tests write a NaN speed straight into the Bullet body, past the
// wrapper's setters, to exercise the recovery that runs during a step. Problem reports are taken
// when read, so where takeProblem is called matters.
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The finite check on the velocity stands beside the length check so that NaN and infinity are
// ruled out by name as well as by comparison. Spin is only required to be finite here; no upper
// bound on it is tested.
bool usable(const Body& b) {
  return limits::usable(b.pose()) && limits::finite(b.velocity()) &&
         glm::length(b.velocity()) <= limits::kSpeed && limits::finite(b.angularVelocity());
}

TEST_F(PhysicsTest, BodiesRefuseOrHoldValuesBeyondTheLimits) {
  ground();
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; kInf and kNaN are
    // reachable without capture since they live at namespace scope.
    void (*apply)(Body&);
    // Values that are NaN, infinite or outside the world are expected to be reported. Finite but
    // oversized speeds, impulses, torques and masses are expected to be held at a limit without a
    // report, so those rows say false.
    bool told;  // whether the body reports the value as refused
  } cases[] = {
      {"position at infinity",
       [](Body& b) {
         b.setPose(at({kInf, 0, 0}));
       },
       true},
      {"position beyond the world",
       [](Body& b) {
         b.setPose(at({3e38f, 1, 0}));
       },
       true},
      {"rotation of NaN",
       [](Body& b) {
         b.setPose({{0, 1, 0}, glm::quat(kNaN, 0, 0, 0)});
       },
       true},
      {"velocity of NaN",
       [](Body& b) {
         b.setVelocity({kNaN, 0, 0});
       },
       true},
      {"huge velocity",
       [](Body& b) {
         b.setVelocity({3e38f, 3e38f, 0});
       },
       false},
      {"huge spin",
       [](Body& b) {
         b.setAngularVelocity({3e38f, 0, 3e38f});
       },
       false},
      {"force of NaN",
       [](Body& b) {
         b.addForce({0, kNaN, 0});
       },
       true},
      {"huge impulse",
       [](Body& b) {
         b.addForce({3e38f, 0, 0}, ForceMode::Impulse);
       },
       false},
      {"huge torque",
       [](Body& b) {
         b.addTorque({0, 3e38f, 0}, ForceMode::VelocityChange);
       },
       false},
      {"mass of NaN", [](Body& b) { b.setMass(kNaN); }, true},
      {"huge mass", [](Body& b) { b.setMass(1e38f); }, false},
      {"centre of mass at infinity",
       [](Body& b) {
         b.setCenterOfMass({0, kInf, 0});
       },
       true},
  };
  // The bodies of earlier rows stay in the world, so each new one is placed 10 m further along x,
  // starting at 10, to keep the unit boxes from touching.
  float x = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Body& b = body({x += 10.0f, 1.0f, 0.0f});
    attachedBox(b, {1, 1, 1});
    steps(5);
    c.apply(b);
    // Read before any further step, so a report here comes from the setter itself and not from a
    // later repair in the step.
    EXPECT_EQ(b.takeProblem() != nullptr, c.told);
    steps(20);
    EXPECT_TRUE(usable(b)) << "at " << b.pose().position.x << ", moving " << glm::length(b.velocity());
    EXPECT_LE(b.mass(), limits::kMass);
  }
}

TEST_F(PhysicsTest, ABodyThatGoesWrongIsPutBack) {
  ground();
  Body& b = body({0, 1.0f, 0});
  attachedBox(b, {1, 1, 1});
  steps(10);
  const glm::vec3 before = b.pose().position;
  // As if a solver had gone wrong: a speed that is no number.
  b.bt()->setLinearVelocity(btVector3(kNaN, 0, 0));
  // The bad speed is already in the Bullet body, so this one step has to detect it and restore the
  // pose.
  world.step();
  EXPECT_NE(b.takeProblem(), nullptr);
  EXPECT_TRUE(usable(b));
  EXPECT_LT(glm::length(b.pose().position - before), 0.1f) << "back where the step began";
  // An exact comparison: recovery is expected to clear the speed, not to bring back the one from
  // before.
  EXPECT_EQ(b.velocity(), glm::vec3(0.0f));
  steps(10);
  // The earlier takeProblem consumed the report, so null after ten more steps shows that recovery
  // did not have to happen again.
  EXPECT_EQ(b.takeProblem(), nullptr) << "told once";
}

TEST_F(VehicleTest, DrivingSurvivesValuesNoVehicleHas) {
  ground();
  const struct {
    const char* name;
    void (*change)(VehicleDesc&);
  } cases[] = {
      {"wheel radius 0",
       [](VehicleDesc& d) {
         for (auto& w : d.wheels) w.radius = 0.0f;
       }},
      {"engine torque 1e38", [](VehicleDesc& d) { d.engineTorque = 1e38f; }},
      {"top speed NaN", [](VehicleDesc& d) { d.topSpeed = kNaN; }},
      {"gear ratio infinite",
       [](VehicleDesc& d) {
         d.gearRatios = {kInf, 1.0f};
       }},
      {"reverse top speed 0", [](VehicleDesc& d) { d.reverseTopSpeed = 0.0f; }},
      {"wheel at infinity", [](VehicleDesc& d) { d.wheels[0].position.x = kInf; }},
  };
  // Cars of earlier rows remain too; 20 m of spacing leaves room for bodies 1.8 m wide.
  float x = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Body& b = body({x += 20.0f, 0.05f, 0});
    b.setMass(1200.0f);
    attachedBox(b, {1.8f, 0.6f, 4.2f}, {0, 0.75f, 0});
    VehicleDesc d = carDesc();
    // The description is spoiled before the Vehicle is built, so the constructor is the first to
    // meet the bad value.
    c.change(d);
    Vehicle v(world, b, d);
    v.setInputs(1, 0, 0.3f, 0);
    steps(100);
    v.setInputs(0, 1, 0, 0);
    steps(200);  // brakes, then backs up
    EXPECT_TRUE(usable(b));
    EXPECT_TRUE(std::isfinite(v.speedKmh()));
    EXPECT_TRUE(std::isfinite(v.rpm()));
    // Gear -1 is reverse and 0 is not accepted. The upper end follows the changed description: the
    // row with two ratios allows gears 1 and 2 only.
    EXPECT_TRUE(v.gear() == -1 || (v.gear() >= 1 && v.gear() <= static_cast<int>(d.gearRatios.size())))
        << v.gear();
  }
}

TEST_F(VehicleTest, AChassisSpeedOfNaNKeepsTheGearInRange) {
  ground();
  Vehicle& v = car({0, 0.05f, 0});
  steps(30);
  v.setInputs(1, 0, 0, 0);
  steps(30);
  v.chassis()->bt()->setLinearVelocity(btVector3(0, 0, kNaN));
  world.step();  // the drive step sees the NaN speed, then the chassis is put back
  // Tighter than in the table test: the car was only driven forwards, so reverse is not accepted
  // after the NaN either.
  EXPECT_GE(v.gear(), 1);
  EXPECT_LE(v.gear(), 5);
  EXPECT_TRUE(usable(*v.chassis()));
  steps(30);
  EXPECT_TRUE(std::isfinite(v.speedKmh()));
}

}  // namespace
}  // namespace at::phys::test
