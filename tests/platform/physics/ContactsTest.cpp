// Collision events: when they come, what they carry, and the filters that
// keep colliders apart.
#include "PhysicsFixture.h"

#include <cmath>

namespace at::phys::test {
namespace {

class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, DroppedBoxReportsImpactOnceThenRestsUntilLifted) {
  Collider& floor = ground();
  Body& box = body({0, 5.5f, 0}, 2.0f);
  Collider& shape = attachedBox(box, glm::vec3(1.0f));
  std::vector<ContactEvent> enters;
  std::optional<ContactEvent> firstStay;
  int stays = 0;
  for (int i = 0; i < 120; ++i) {
    world.step();
    for (const auto& e : world.takeEvents()) {
      if (!between(e, floor, shape)) continue;
      if (e.kind == EventKind::CollisionEnter) enters.push_back(seenFrom(e, shape));
      if (e.kind == EventKind::CollisionStay && stays++ == 0) firstStay = seenFrom(e, shape);
    }
  }
  ASSERT_EQ(enters.size(), 1u);
  const ContactEvent& hit = enters[0];
  // Fallen 5 m: about 9.9 m/s downwards, relative to the resting floor.
  EXPECT_NEAR(hit.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 5.0f), 0.4f);
  EXPECT_NEAR(hit.relativeVelocity.x, 0.0f, 1e-3f);
  ASSERT_FALSE(hit.contacts.empty());
  for (const auto& c : hit.contacts) {
    EXPECT_GT(c.normal.y, 0.99f);  // from the floor towards the box
    EXPECT_NEAR(c.point.y, 0.0f, 0.1f);
  }
  // The floor stopped the box: about m * v of impulse upwards, in the step
  // after the touch was found.
  ASSERT_TRUE(firstStay);
  EXPECT_NEAR(firstStay->impulse.y, 2.0f * std::sqrt(2.0f * 9.81f * 5.0f), 2.0f);
  EXPECT_GT(stays, 60);
  EXPECT_NEAR(box.pose().position.y, 0.5f, 0.02f);

  box.setPose(at({0, 3, 0}));
  world.step();
  EXPECT_EQ(countEvents(world.takeEvents(), EventKind::CollisionExit, floor, shape), 1);
}

TEST_F(ContactTest, MovingBodyHitsRestingBodyWithRelativeVelocity) {
  Body& a = body({-3, 0, 0}, 1.0f, false, false);
  Collider& ca = attachedBox(a, glm::vec3(1.0f));
  Body& b = body({3, 0, 0}, 1.0f, false, false);
  Collider& cb = attachedBox(b, glm::vec3(1.0f));
  a.setVelocity({4, 0, 0});
  b.setVelocity({-2, 0, 0});
  std::optional<ContactEvent> hit;
  for (int i = 0; i < 100 && !hit; ++i) {
    world.step();
    for (const auto& e : world.takeEvents()) {
      if (e.kind == EventKind::CollisionEnter && between(e, ca, cb)) hit = seenFrom(e, ca);
    }
  }
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->relativeVelocity.x, 6.0f, 1e-3f);
  EXPECT_LT(hit->contacts.front().normal.x, -0.99f);  // from b towards a
  steps(2);
  // Momentum is kept and the two no longer close in on each other.
  EXPECT_NEAR(a.velocity().x + b.velocity().x, 2.0f, 0.01f);
  EXPECT_LE(a.velocity().x, b.velocity().x + 1e-3f);
}

TEST_F(ContactTest, CollisionEventsNeedADynamicBody) {
  struct Case {
    const char* what;
    bool firstKinematic;
    bool secondStatic;
    bool reports;
  };
  const Case cases[] = {
      {"kinematic against static", true, true, false},
      {"kinematic against dynamic", true, false, true},
      {"dynamic against static", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Body& mover = body({-3, 0, 0}, 1.0f, c.firstKinematic, false);
    Collider& cm = attachedBox(mover, glm::vec3(1.0f));
    Body* other = c.secondStatic ? nullptr : &body({0, 0, 0}, 1.0f, false, false);
    Collider& co = other ? attachedBox(*other, glm::vec3(1.0f)) : staticBox({0, 0, 0}, glm::vec3(1.0f));
    for (int i = 0; i < 30; ++i) {
      Pose p = mover.pose();
      p.position.x += 0.1f;
      mover.movePose(p);
      if (!c.firstKinematic) mover.setVelocity({5, 0, 0});
      world.step();
    }
    auto events = world.takeEvents();
    EXPECT_EQ(countEvents(events, EventKind::CollisionEnter, cm, co) > 0, c.reports);
    if (c.firstKinematic && !c.secondStatic) {
      // The kinematic body pushed the dynamic one out of its way.
      EXPECT_GT(other->pose().position.x, 0.5f);
    }
    destroy(cm);
    destroy(co);
    destroy(mover);
    if (other) destroy(*other);
  }
}

TEST_F(ContactTest, LayerMatrixAndIgnoredPairsLetBodiesPass) {
  const int vehicles = 8;
  const int terrain = 9;
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    Collider& floor = staticBox({0, -0.5f, 0}, {50, 1, 50}, false, terrain);
    Body& box = body({0, 2, 0});
    Collider& shape = attachedBox(box, glm::vec3(1.0f), glm::vec3(0.0f), false, vehicles);
    bool passes = true;
    if (c == 0) world.setLayerCollision(vehicles, terrain, false);
    if (c == 1) world.ignoreCollision(shape, floor);
    if (c == 2) passes = false;
    steps(60);
    auto events = world.takeEvents();
    EXPECT_EQ(box.pose().position.y < -1.0f, passes);
    EXPECT_EQ(countEvents(events, EventKind::CollisionEnter, floor, shape) > 0, !passes);
    world.setLayerCollision(vehicles, terrain, true);
    world.ignoreCollision(shape, floor, false);
    destroy(shape);
    destroy(box);
    destroy(floor);
  }
}

TEST_F(ContactTest, ChildCollidersOfOneBodyAreFilteredByTheirOwnLayers) {
  const int wheelsLayer = 8;
  const int hullLayer = 9;
  const int terrain = 10;
  staticBox({0, -0.5f, 0}, {50, 1, 50}, false, terrain);
  world.setLayerCollision(hullLayer, terrain, false);
  Body& cart = body({0, 3, 0});
  // The hull hangs below the wheels; only the wheels may touch the ground.
  attachedBox(cart, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, false, wheelsLayer);
  attachedBox(cart, {2, 0.5f, 2}, {0, -1, 0}, false, hullLayer);
  cart.setConstraints(FreezeRotation);
  steps(120);
  // Resting on the small box: its centre a quarter metre up (the hull would
  // have held the frame at 1.25 m).
  EXPECT_NEAR(cart.pose().position.y, 0.25f, 0.03f);
}

TEST_F(ContactTest, ChangingTheMatrixWhileTouchingDropsTheContact) {
  Collider& floor = staticBox({0, -0.5f, 0}, {50, 1, 50}, false, 9);
  Body& box = body({0, 0.5f, 0});
  Collider& shape = attachedBox(box, glm::vec3(1.0f), glm::vec3(0.0f), false, 8);
  steps(20);
  EXPECT_NEAR(box.pose().position.y, 0.5f, 0.02f);
  world.takeEvents();
  world.setLayerCollision(8, 9, false);
  steps(30);
  EXPECT_LT(box.pose().position.y, -1.0f);
  EXPECT_EQ(countEvents(world.takeEvents(), EventKind::CollisionExit, floor, shape), 1);
}

}  // namespace
}  // namespace at::phys::test
