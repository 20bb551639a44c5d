// Rigid body behaviour: force modes, drag, gravity, frozen axes, kinematic
// bodies and the centre of mass.
#include "PhysicsFixture.h"

#include "platform/physics/bullet/TriangleMesh.h"

#include <cmath>
#include <stdexcept>

namespace at::phys::test {
namespace {

// In the calls to body() below, the third argument makes the body kinematic and the fourth lets
// gravity act on it. The sums in these tests use the default step of 0.02 s, so 50 steps are one
// second.
class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, ForceModesChangeVelocityByTheirOwnRule) {
  const float mass = 4.0f;
  const float dt = World::kDefaultStep;
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step from a push of 8 along x
  };
  // For a push of 8 on mass 4 these come to 0.04, 0.16, 2 and 8: Force and Acceleration are spread
  // over the step, while Force and Impulse are divided by the mass.
  const Case cases[] = {
      {ForceMode::Force, 8.0f / mass * dt},
      {ForceMode::Acceleration, 8.0f * dt},
      {ForceMode::Impulse, 8.0f / mass},
      {ForceMode::VelocityChange, 8.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Body& b = body({0, 10, 0}, mass, false, false);
    Collider& shape = attachedBox(b, glm::vec3(1.0f));
    b.addForce({8, 0, 0}, c.mode);
    world.step();
    EXPECT_NEAR(b.velocity().x, c.expected, 1e-4f);
    world.step();  // forces last one step only
    EXPECT_NEAR(b.velocity().x, c.expected, 1e-4f);
    // Each case puts its body in the same place, so the old one has to go first or the two would
    // overlap and push each other. The collider goes before the body it is attached to.
    destroy(shape);
    destroy(b);
  }
}

TEST_F(BodyTest, TorqueModesSpinTheBody) {
  Body& heavy = body({0, 10, 0}, 10.0f, false, false);
  attachedBox(heavy, glm::vec3(1.0f));
  Body& light = body({5, 10, 0}, 1.0f, false, false);
  attachedBox(light, glm::vec3(1.0f));
  // Angular drag would take a little off the spin at the step and blur the comparison.
  for (Body* b : {&heavy, &light}) b->setAngularDrag(0.0f);
  heavy.addTorque({0, 2, 0}, ForceMode::Acceleration);
  light.addTorque({0, 2, 0}, ForceMode::Acceleration);
  world.step();
  // Mass-independent: both gain 2 rad/s^2 for one step.
  EXPECT_NEAR(heavy.angularVelocity().y, 2.0f * World::kDefaultStep, 1e-4f);
  EXPECT_NEAR(light.angularVelocity().y, 2.0f * World::kDefaultStep, 1e-4f);
  // No step follows, so an impulse must change the spin at once. It adds to the 0.04 rad/s already
  // there: 1 / (10/6) = 0.6 for the heavy cube and 1 / (1/6) = 6 for the light one.
  heavy.addTorque({0, 1, 0}, ForceMode::Impulse);
  light.addTorque({0, 1, 0}, ForceMode::Impulse);
  // A unit cube of mass m has inertia m/6 about each axis.
  EXPECT_NEAR(heavy.angularVelocity().y, 0.04f + 6.0f / 10.0f, 0.05f);
  EXPECT_NEAR(light.angularVelocity().y, 0.04f + 6.0f, 0.3f);
}

TEST_F(BodyTest, DragSlowsByTheFactorPerStep) {
  const float dt = World::kDefaultStep;
  for (float drag : {0.0f, 0.5f, 3.0f}) {
    SCOPED_TRACE(drag);
    Body& b = body({0, 10, 0}, 1.0f, false, false);
    b.setDrag(drag);
    b.setVelocity({10, 0, 0});
    steps(10);
    // Each step divides the velocity by 1 + drag * dt. With drag 3 that is 1.06, so ten steps
    // bring 10 down to about 5.58; with drag 0 it stays at 10.
    EXPECT_NEAR(b.velocity().x, 10.0f * std::pow(1.0f / (1.0f + drag * dt), 10.0f), 1e-3f);
    destroy(b);
  }
}

TEST_F(BodyTest, GravityFlag) {
  Body& falls = body({0, 10, 0}, 1.0f, false, true);
  Body& floats = body({5, 10, 0}, 1.0f, false, false);
  steps(50);
  EXPECT_NEAR(falls.velocity().y, -9.81f, 0.01f);
  // Exact comparison on purpose: without gravity the body must not drift at all.
  EXPECT_EQ(floats.pose().position.y, 10.0f);
  floats.setUseGravity(true);
  falls.setUseGravity(false);
  float v = falls.velocity().y;
  steps(10);
  EXPECT_EQ(falls.velocity().y, v);
  // Ten steps are 0.2 s of gravity, about -1.96, so the switch has to work from the first step on.
  EXPECT_LT(floats.velocity().y, -1.9f);
}

TEST_F(BodyTest, FrozenAxesHoldAgainstForcesAndSetVelocities) {
  struct Case {
    std::uint32_t freeze;
    glm::bvec3 positionHeld;
    glm::bvec3 rotationHeld;
  };
  // The flags are bits and can be combined, as in the case that holds one position axis and a
  // different rotation axis.
  const Case cases[] = {
      {FreezeNone, {false, false, false}, {false, false, false}},
      {FreezePositionY, {false, true, false}, {false, false, false}},
      {FreezePositionX | FreezeRotationY, {true, false, false}, {false, true, false}},
      {FreezeRotation, {false, false, false}, {true, true, true}},
      {FreezeAll, {true, true, true}, {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.freeze);
    Body& b = body({0, 10, 0});
    Collider& shape = attachedBox(b, glm::vec3(1.0f));
    // The constraints are set before the velocities and pushes, so what follows tests that a held
    // axis resists all of them.
    b.setConstraints(c.freeze);
    b.setVelocity({1, 1, 1});
    b.addForce({5, 5, 5}, ForceMode::Impulse);
    b.addTorque({1, 1, 1}, ForceMode::Impulse);
    b.setAngularVelocity(b.angularVelocity() + glm::vec3(1, 1, 1));
    steps(10);
    Pose p = b.pose();
    glm::vec3 moved = p.position - glm::vec3(0, 10, 0);
    glm::vec3 euler = glm::eulerAngles(p.rotation);
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(axis);
      // Comparing two truth values tests both directions: a held axis must stay still and a free
      // one must really have moved.
      EXPECT_EQ(std::abs(moved[axis]) < 1e-5f, c.positionHeld[axis]);
      EXPECT_EQ(std::abs(b.angularVelocity()[axis]) < 1e-5f, c.rotationHeld[axis]);
    }
    // Angles are compared just when all three rotation axes are held, because a turn about one
    // free axis can show up in the other Euler angles too.
    if (c.rotationHeld == glm::bvec3(true)) {
      EXPECT_LT(glm::length(euler), 1e-5f);
    }
    destroy(shape);
    destroy(b);
  }
}

TEST_F(BodyTest, KinematicBodyIgnoresGravityAndPushesButIsNotPushed) {
  ground();
  Body& wall = body({0, 1, 0}, 1.0f, true);
  attachedBox(wall, {1, 2, 4});
  Body& crate = body({1.5f, 0.5f, 0}, 5.0f);
  attachedBox(crate, glm::vec3(1.0f));
  Body& ram = body({-6, 0.5f, 0}, 50.0f);
  attachedBox(ram, glm::vec3(1.0f));
  ram.setVelocity({8, 0, 0});
  steps(30);
  EXPECT_NEAR(wall.pose().position.x, 0.0f, 1e-5f);
  EXPECT_NEAR(wall.pose().position.y, 1.0f, 1e-5f);
  EXPECT_LT(ram.pose().position.x, -0.9f);  // stopped by the wall
  // Moving the wall sweeps the crate along.
  for (int i = 0; i < 50; ++i) {
    Pose p = wall.pose();
    p.position.x += 0.05f;
    // movePose() carries the body to its target during the next step and gives it the matching
    // velocity, 0.05 m / 0.02 s = 2.5 m/s, which lets it push the crate. setPose() would be a
    // teleport without that velocity.
    wall.movePose(p);
    world.step();
  }
  EXPECT_NEAR(wall.pose().position.x, 2.5f, 1e-4f);
  EXPECT_NEAR(wall.velocity().x, 2.5f, 1e-3f);
  // The wall's front face ends at 2.5 + 0.5 = 3.0, so the crate, which began at 1.5, cannot still
  // be where it was.
  EXPECT_GT(crate.pose().position.x, 2.9f);
  // Released, it falls over or drops like any other body.
  wall.setKinematic(false);
  // Moved well away from the crate and the ram, so nothing holds it up: 30 steps are 0.6 s of
  // falling, about 1.8 m from height 5.
  wall.setPose(at({20, 5, 0}));
  steps(30);
  EXPECT_LT(wall.pose().position.y, 4.0f);
}

TEST_F(BodyTest, TeleportingAKinematicBodyGivesItNoVelocity) {
  Body& k = body({0, 0, 0}, 1.0f, true);
  attachedBox(k, glm::vec3(1.0f));
  // After the teleport the two unit boxes are 0.8 apart and overlap by 0.2. Were the jump taken
  // for motion, 30 m in one step would be 1500 m/s, and this body would be flung away.
  Body& near = body({30.8f, 0, 0}, 1.0f, false, false);
  attachedBox(near, glm::vec3(1.0f));
  k.setPose(at({30, 0, 0}));
  world.step();
  EXPECT_EQ(k.velocity(), glm::vec3(0.0f));
  EXPECT_LT(std::abs(near.velocity().x), 5.0f);  // pushed out of overlap, not flung
}

TEST_F(BodyTest, CentreOfMassFollowsTheSolidColliders) {
  Body& b = body({0, 0, 0}, 1.0f, false, false);
  attachedBox(b, {2, 1, 1}, {-1, 0, 0});       // volume 2
  attachedBox(b, {1, 1, 1}, {2, 0, 0});        // volume 1
  attachedBox(b, {9, 9, 9}, {9, 0, 0}, true);  // triggers weigh nothing
  // The centre is weighted by volume: (2 * -1 + 1 * 2) / 3 = 0. If the large trigger counted, it
  // would pull the centre to nearly 9.
  EXPECT_NEAR(b.centerOfMass().x, 0.0f, 1e-5f);
  b.setPose(at({5, 5, 5}));
  EXPECT_NEAR(b.worldCenterOfMass().x, 5.0f, 1e-5f);
  // A centre set by hand replaces the computed one. It is given in the body's own frame, so in the
  // world it lies at 5 - 1 = 4.
  b.setCenterOfMass({0, -1, 0});
  EXPECT_NEAR(b.worldCenterOfMass().y, 4.0f, 1e-5f);
  // The frame stays put when the centre of mass moves.
  EXPECT_NEAR(b.pose().position.y, 5.0f, 1e-5f);
  // Drops the value set by hand and returns to the centre worked out from the colliders.
  b.resetCenterOfMass();
  EXPECT_NEAR(b.centerOfMass().y, 0.0f, 1e-5f);
}

TEST_F(BodyTest, InterpolatedPoseLiesBetweenSteps) {
  Body& b = body({0, 0, 0}, 1.0f, false, false);
  b.setVelocity({10, 0, 0});
  world.step();
  // The factor runs from the pose before the last step (0) to the pose after it (1). One step at
  // 10 m/s covers 0.2 m, so half way is 0.1.
  EXPECT_NEAR(b.interpolatedPose(0.5f).position.x, 0.1f, 1e-4f);
  EXPECT_NEAR(b.interpolatedPose(1.0f).position.x, 0.2f, 1e-4f);
}

TEST(TriangleMeshTest, RefusesBadDataWithItsReason) {
  struct Case {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    const char* message;
  };
  const std::vector<glm::vec3> tri{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  // Each case breaks one rule. The three vertices allow indices 0 to 2, so the 3 is out of range,
  // and the message must give both the index and its place in the list.
  const Case cases[] = {
      {tri, {}, "no triangles"},
      {tri, {0, 1}, "not a multiple of 3"},
      {tri, {0, 1, 3}, "index 3 (at 2) is out of range"},
      {{{0, 0, 0}, {1, NAN, 0}, {0, 0, 1}}, {0, 1, 2}, "vertex 1 is not finite"},
  };
  for (const auto& c : cases) {
    try {
      TriangleMesh::create(c.vertices, c.indices);
      // Reached when create() accepts the data without throwing. An exception of another type is
      // not caught here and fails the test as well.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // The same vertices with proper indices are accepted, so the refusals above come from the faults
  // put in.
  EXPECT_EQ(TriangleMesh::create(tri, {0, 1, 2})->triangleCount(), 1u);
}

}  // namespace
}  // namespace at::phys::test
