// Ray and line casts: layers, triggers, what a hit reports.
#include "PhysicsFixture.h"

#include "platform/physics/bullet/TriangleMesh.h"

namespace at::phys::test {
namespace {

// Casts rays and segments through a fixed row of colliders along +x and checks which one is hit,
// how far away and with what normal. SetUp builds the row anew for each test and keeps pointers to
// its parts, so tests can compare ids and may move or disable parts freely. The expected distances
// are derived from the box positions and sizes in SetUp; moving a box there means recalculating
// them. The last test adds a sloped triangle mesh of its own, away from the row.
class QueryTest : public PhysicsTest {
 protected:
  static constexpr int kWalls = 8;
  static constexpr int kVehicles = 9;

  void SetUp() override {
    // Along +x: a trigger at 2, a wall (layer kWalls) at 5, a car body with
    // two parts (layer kVehicles) at 8 and 9, a wall on "Ignore Raycast" at 12,
    // the default-layer ground under it all.
    volume = &staticBox({2, 1, 0}, {1, 2, 2}, true);
    wall = &staticBox({5, 1, 0}, {1, 2, 2}, false, kWalls);
    // The body sits at 8.5 and its unit boxes at -0.5 and +0.5 from it, so they fill x 7.5 to 8.5
    // and 8.5 to 9.5. It is kinematic, so it stays at its height without support.
    car = &body({8.5f, 1, 0}, 1.0f, true);
    front = &attachedBox(*car, {1, 1, 1}, {-0.5f, 0, 0}, false, kVehicles);
    back = &attachedBox(*car, {1, 1, 1}, {0.5f, 0, 0}, false, kVehicles);
    hidden = &staticBox({12, 1, 0}, {1, 2, 2}, false, kIgnoreRaycastLayer);
    floor = &ground();
  }

  Collider* volume = nullptr;
  Collider* wall = nullptr;
  Body* car = nullptr;
  Collider* front = nullptr;
  Collider* back = nullptr;
  Collider* hidden = nullptr;
  Collider* floor = nullptr;
};

TEST_F(QueryTest, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
  struct Case {
    const char* what;
    LayerMask mask;
    QueryTriggers triggers;
    const Collider* expected;  // null: no hit
    float distance;
  };
  // The ray starts at x 0, so a distance equals the x of the near face: centre minus half the
  // width. The trigger gives 2 - 0.5 = 1.5, the wall 4.5, the front part 7.5 and the hidden wall
  // 11.5. In the last row the ground is still in the mask, but the ray runs level above it.
  const Case cases[] = {
      {"everything but ignore-raycast hits the trigger", kDefaultRaycastLayers, QueryTriggers::Collide,
       volume, 1.5f},
      {"triggers left out", kDefaultRaycastLayers, QueryTriggers::Ignore, wall, 4.5f},
      {"vehicles only", layerBit(kVehicles), QueryTriggers::Collide, front, 7.5f},
      {"ignore-raycast layer asked for", layerBit(kIgnoreRaycastLayer), QueryTriggers::Collide, hidden,
       11.5f},
      {"walls and vehicles off", kDefaultRaycastLayers & ~layerBit(kWalls) & ~layerBit(kVehicles),
       QueryTriggers::Ignore, nullptr, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto hit = world.raycast({0, 1, 0}, {1, 0, 0}, 100.0f, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    const Collider* want = c.expected;
    EXPECT_EQ(hit->collider, want->id());
    // Only the car's parts have a body; for the static boxes the hit must carry kNoId.
    EXPECT_EQ(hit->body, want->body() ? want->body()->id() : kNoId);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.x, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  }
}

TEST_F(QueryTest, RayStopsAtItsLengthAndLinecastBetweenPoints) {
  // The lengths 1.4 and 1.6 lie either side of the trigger's near face at 1.5.
  EXPECT_FALSE(world.raycast({0, 1, 0}, {1, 0, 0}, 1.4f));
  EXPECT_TRUE(world.raycast({0, 1, 0}, {1, 0, 0}, 1.6f));
  // From inside the car outwards towards the hidden wall.
  auto hit = world.linecast({9.8f, 1, 0}, {13, 1, 0}, layerBit(kIgnoreRaycastLayer));
  ASSERT_TRUE(hit);
  // Measured from the start of the segment, not from the origin: 11.5 - 9.8 = 1.7.
  EXPECT_NEAR(hit->distance, 1.7f, 1e-3f);
  // The segment lies in the gap between the wall's far face at 5.5 and the car's near face at 7.5;
  // merely ending on that face is not expected to count.
  EXPECT_FALSE(world.linecast({6, 1, 0}, {7.5f, 1, 0}));
  auto down = world.raycast({3, 10, 3}, {0, -1, 0});
  ASSERT_TRUE(down);
  EXPECT_EQ(down->collider, floor->id());
  EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);
  // A zero direction cannot be normalised and must give no hit.
  EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, 0}));
}

TEST_F(QueryTest, RaycastAllListsHitsNearestFirstAndTellsChildrenApart) {
  auto hits = world.raycastAll({0, 1, 0}, {1, 0, 0}, 100.0f, kAllLayers);
  std::vector<ColliderId> order;
  order.reserve(hits.size());
  for (const auto& h : hits) order.push_back(h.collider);
  // Compared as a sequence, so order matters as well as content. The two car parts appear
  // separately although they share a body.
  std::vector<ColliderId> expected{volume->id(), wall->id(), front->id(), back->id(), hidden->id()};
  EXPECT_EQ(order, expected);
  // Coming from the far side, the ray meets the hidden wall first, but the mask skips it and the
  // back part is nearest.
  auto fromBehind = world.raycast({20, 1, 0}, {-1, 0, 0}, 100.0f, layerBit(kVehicles));
  ASSERT_TRUE(fromBehind);
  EXPECT_EQ(fromBehind->collider, back->id());
}

TEST_F(QueryTest, DisabledAndMovedCollidersAreSeenAtOnce) {
  // No world step follows this or the setPose below; the queries must see both changes directly.
  wall->setEnabled(false);
  auto hit = world.raycast({0, 1, 0}, {1, 0, 0}, 100.0f, kDefaultRaycastLayers, QueryTriggers::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, front->id());
  car->setPose(at({30, 1, 0}));
  hit = world.raycast({0, 1, 0}, {1, 0, 0}, 100.0f, layerBit(kVehicles));
  ASSERT_TRUE(hit);
  // The front part's centre is now at 30 - 0.5 = 29.5, its near face at 29.
  EXPECT_NEAR(hit->distance, 29.0f, 1e-3f);
}

TEST_F(QueryTest, MeshHitNormalFacesTheRayWhateverTheWinding) {
  // Wound so that its face normal points down.
  auto ramp = TriangleMesh::create({{0, 0, 0}, {4, 2, 0}, {4, 2, 4}, {0, 0, 4}}, {0, 1, 2, 0, 2, 3});
  ColliderDesc d;
  d.shape = Shape::triangles(ramp);
  d.pose = at({20, 0, 0});
  Collider mesh(world, d);
  auto hit = world.raycast({22, 5, 2}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, mesh.id());
  // The ramp rises 2 over 4, so 2 m along from its origin at x 20 the surface is 1 m up.
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(glm::vec3(-1, 2, 0))), 1.0f, 1e-3f);
  auto below = world.raycast({22, 0.5f, 2}, {0, 1, 0});
  ASSERT_TRUE(below);
  // Hit from underneath, the same slope reports the opposite normal.
  EXPECT_NEAR(glm::dot(below->normal, glm::normalize(glm::vec3(1, -2, 0))), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace at::phys::test
