// Trigger volumes: which kinds of body make them report, how often, and how
// contacts end when a side leaves the world.
#include "PhysicsFixture.h"

namespace at::phys::test {
namespace {

// Moves boxes in and out of trigger volumes and checks the enter, stay and exit events the world
// queues. One test runs through the pairings of static, kinematic and dynamic sides; the others
// follow a falling box, a sensor carried by a body, and contacts cut short by disabling or
// destroying a side. Events pile up in the world until takeEvents empties the queue, so the tests
// drain it before the moment they want to observe. pendingEvents looks at the queue without
// emptying it.
enum class Kind { Static, Kinematic, Dynamic };

// Labels the failing pairing in the trace output.
const char* name(Kind k) {
  switch (k) {
    case Kind::Static:
      return "static";
    case Kind::Kinematic:
      return "kinematic";
    case Kind::Dynamic:
      return "dynamic";
  }
  return "?";
}

class TriggerTest : public PhysicsTest {
 protected:
  // A box collider of the given kind; `place` puts it somewhere.
  struct Thing {
    // Stays null for the static kind; place uses that to tell the cases apart.
    Body* body = nullptr;
    Collider* collider = nullptr;
    // A collider attached to a body follows it, so the body is what has to be moved; a static
    // collider is moved directly.
    void place(glm::vec3 p) const {
      if (body)
        body->setPose(at(p));
      else
        collider->setWorldPose(at(p));
    }
  };

  // Bodies are made with gravity off, so a dynamic volume or visitor stays at its height while the
  // steps are counted.
  Thing make(Kind kind, glm::vec3 p, bool trigger) {
    Thing t;
    if (kind == Kind::Static) {
      t.collider = &staticBox(p, glm::vec3(1.0f), trigger);
    } else {
      t.body = &body(p, 1.0f, kind == Kind::Kinematic, false);
      t.collider = &attachedBox(*t.body, glm::vec3(1.0f), glm::vec3(0.0f), trigger);
    }
    return t;
  }
};

TEST_F(TriggerTest, ReportsOnlyWhenOneSideHasABody) {
  // Steps the visitor spends inside. The first yields the enter and the other four yield a stay
  // each, hence inside - 1 below; the exit comes once it has been moved away.
  const int inside = 5;
  for (Kind volumeKind : {Kind::Static, Kind::Kinematic, Kind::Dynamic}) {
    for (Kind visitorKind : {Kind::Static, Kind::Kinematic, Kind::Dynamic}) {
      SCOPED_TRACE(std::string("trigger ") + name(volumeKind) + ", visitor " + name(visitorKind));
      Thing volume = make(volumeKind, {0, 5, 0}, true);
      Thing visitor = make(visitorKind, {-10, 5, 0}, false);
      steps(2);
      visitor.place({0.2f, 5.1f, 0});
      steps(inside);
      visitor.place({10, 5, 0});
      steps(2);
      auto events = world.takeEvents();
      // Static against static is the only pairing that stays silent; a body on either side is
      // enough.
      const bool reports = volumeKind != Kind::Static || visitorKind != Kind::Static;
      EXPECT_EQ(countEvents(events, EventKind::TriggerEnter, *volume.collider, *visitor.collider),
                reports ? 1 : 0);
      EXPECT_EQ(countEvents(events, EventKind::TriggerStay, *volume.collider, *visitor.collider),
                reports ? inside - 1 : 0);
      EXPECT_EQ(countEvents(events, EventKind::TriggerExit, *volume.collider, *visitor.collider),
                reports ? 1 : 0);
      EXPECT_EQ(countEvents(events, EventKind::CollisionEnter, *volume.collider, *visitor.collider), 0);
      // Destroying a body does not destroy its colliders, so they are removed separately, or they
      // would still overlap things in the next pairing.
      if (visitor.body) destroy(*visitor.body);
      if (volume.body) destroy(*volume.body);
      destroy(*visitor.collider);
      destroy(*volume.collider);
    }
  }
}

TEST_F(TriggerTest, FallingBodyEntersStaysAndExitsInOrder) {
  Collider& volume = staticBox({0, 5, 0}, {4, 2, 4}, true);
  Body& box = body({0, 12, 0});
  Collider& shape = attachedBox(box, glm::vec3(1.0f));
  std::vector<EventKind> seen;
  float enterHeight = 0.0f;
  float exitHeight = 0.0f;
  for (int i = 0; i < 150; ++i) {
    world.step();
    for (const auto& e : world.takeEvents()) {
      if (!between(e, volume, shape)) continue;
      // The height is read after the step that raised the event, so it can be up to one step of
      // fall past the true crossing; the tolerance below allows for that.
      if (e.kind == EventKind::TriggerEnter) enterHeight = box.pose().position.y;
      if (e.kind == EventKind::TriggerExit) exitHeight = box.pose().position.y;
      // Repeated kinds are folded into one entry, so the many stays count once, while a second
      // enter or exit would still show up and fail the comparison.
      if (seen.empty() || seen.back() != e.kind) seen.push_back(e.kind);
    }
  }
  std::vector<EventKind> expected{EventKind::TriggerEnter, EventKind::TriggerStay, EventKind::TriggerExit};
  EXPECT_EQ(seen, expected);
  // The box (half height 0.5) overlaps the volume (y 4..6) between y 6.5 and 3.5;
  // a fall step at these speeds is under 0.3 m.
  EXPECT_NEAR(enterHeight, 6.5f, 0.35f);
  EXPECT_NEAR(exitHeight, 3.5f, 0.35f);
}

TEST_F(TriggerTest, TriggerOnADynamicBodyMovesWithItAndIgnoresItsOwnColliders) {
  Body& car = body({0, 0.5f, 0});
  Collider& hull = attachedBox(car, {2, 1, 4});
  // Along z the hull covers -2 to 2 and the sensor 2.5 to 3.5, both relative to the body.
  Collider& sensor = attachedBox(car, {1, 1, 1}, {0, 0, 3}, true);
  Collider& spot = staticBox({0, 0.5f, 20}, {1, 1, 1}, true);
  Collider& post = staticBox({0, 0.5f, 10}, {0.2f, 1, 0.2f});
  ground();
  steps(5);
  EXPECT_EQ(countEvents(world.takeEvents(), EventKind::TriggerEnter, hull, sensor), 0);
  // Carry the body forward: its sensor reaches the post before the hull does.
  car.setPose(at({0, 0.5f, 7.2f}));
  // With the body at 7.2 the sensor spans 9.7 to 10.7 and overlaps the post at 9.9 to 10.1, while
  // the hull ends at 9.2, short of it.
  steps(1);
  auto events = world.takeEvents();
  EXPECT_EQ(countEvents(events, EventKind::TriggerEnter, sensor, post), 1);
  EXPECT_EQ(countEvents(events, EventKind::CollisionEnter, hull, post), 0);
  car.setPose(at({0, 0.5f, 17.5f}));
  // At 17.5 the sensor spans 20 to 21: clear of the post and overlapping the spot, which reaches
  // 20.5. One step must therefore report both an exit and an enter.
  steps(1);
  events = world.takeEvents();
  EXPECT_EQ(countEvents(events, EventKind::TriggerExit, sensor, post), 1);
  // Two triggers meet: one of them is on a body, so they report.
  EXPECT_EQ(countEvents(events, EventKind::TriggerEnter, sensor, spot), 1);
}

TEST_F(TriggerTest, LeavingTheWorldEndsContactsWithExitAtOnce) {
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    Collider& volume = staticBox({0, 0, 0}, {4, 4, 4}, true);
    Body& visitor = body({0, 0, 0}, 1.0f, false, false);
    Collider& box = attachedBox(visitor, glm::vec3(1.0f));
    steps(3);
    // Drops the enter and stay events, so that whatever is queued next was caused by the switch
    // below.
    world.takeEvents();
    switch (c) {
      case 0:
        box.setEnabled(false);
        break;
      case 1:
        volume.setEnabled(false);
        break;
      case 2:
        visitor.setEnabled(false);
        break;
      case 3:
        destroy(box);
        break;
    }
    // The exit is queued before any further step.
    auto events = world.pendingEvents();
    // Exactly one event: the side that leaves must not cause a second exit or a stay.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::TriggerExit);
    if (c == 3) {
      steps(2);
      // pendingEvents left the exit in the queue, so it is the one event counted here.
      EXPECT_EQ(world.takeEvents().size(), 1u);  // nothing after the exit
    } else {
      steps(2);
      world.takeEvents();
      EXPECT_EQ(countEvents(world.pendingEvents(), EventKind::TriggerStay, volume, box), 0);
      // Undoes the change made above. As the exit ended the old contact, the renewed overlap has
      // to begin with a fresh enter.
      switch (c) {
        case 0:
          box.setEnabled(true);
          break;
        case 1:
          volume.setEnabled(true);
          break;
        case 2:
          visitor.setEnabled(true);
          break;
      }
      steps(1);
      events = world.takeEvents();
      EXPECT_EQ(countEvents(events, EventKind::TriggerEnter, volume, box), 1);
      // Only in this branch, since case 3 has already destroyed the box.
      destroy(box);
    }
    world.takeEvents();
    destroy(visitor);
    destroy(volume);
  }
}

TEST_F(TriggerTest, DestroyingABodyLeavesItsCollidersStatic) {
  Collider& volume = staticBox({0, 0, 0}, {4, 4, 4}, true);
  // A kinematic visitor has a body, so the overlap is reported until that body is destroyed.
  Body& visitor = body({0, 0, 0}, 1.0f, true);
  Collider& box = attachedBox(visitor, glm::vec3(1.0f));
  steps(2);
  world.takeEvents();
  destroy(visitor);
  EXPECT_EQ(box.body(), nullptr);
  // The collider keeps its place in the world and still overlaps the volume, so the exit comes
  // from the change of kind and not from separation.
  EXPECT_TRUE(box.inWorld());
  steps(1);
  // Static against static: the overlap is no longer reported.
  EXPECT_EQ(countEvents(world.takeEvents(), EventKind::TriggerExit, volume, box), 1);
}

}  // namespace
}  // namespace at::phys::test
