// The road the runner builds ahead of the vehicle: turns and straight runs
// alternating between +Z and +X, what is dropped on it and beside it, its
// removal behind the camera, and a long drive that keeps the scene small.
#include <cmath>

#include "RunnerFixture.h"
#include "platform/engine/Time.h"
#include "platform/looks/Material.h"
#include "platform/looks/Renderer.h"

namespace runnertest {
namespace {

using at::Vec3;

struct Piece {
  const char* name;
  Vec3 position;
  float yaw;
};

void expectRoad(const std::vector<at::GameObject*>& got, const std::vector<Piece>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    EXPECT_EQ(got[i]->name(), want[i].name);
    const Vec3 p = got[i]->transform().position();
    EXPECT_NEAR(p.x, want[i].position.x, 1e-4f);
    EXPECT_NEAR(p.z, want[i].position.z, 1e-4f);
    EXPECT_NEAR(std::fmod(got[i]->transform().eulerAngles().y + 360.0f, 360.0f), want[i].yaw, 1e-3f);
  }
}

TEST_F(RunnerScene, SectionsTurnBetweenPlusZAndPlusX) {
  build([](auto& g) { g.roadSectionLength = {2, 2}; });
  gc->createSection(4);
  // A turn to +X, two pieces along +X, a turn back to +Z, two pieces along +Z.
  expectRoad(pieces(), {{"Turn", {0, 0, 2}, 0},
                        {"Straight", {2, 0, 2}, 90},
                        {"Straight", {4, 0, 2}, 90},
                        {"Turn", {6, 0, 2}, 180},
                        {"Straight", {6, 0, 4}, 0},
                        {"Straight", {6, 0, 6}, 0}});
  EXPECT_EQ(gc->roadDirection, 0);
  EXPECT_FALSE(gc->previousWasATurn);
  EXPECT_EQ(gc->nextRoadSection.get(), pieces().back());
}

TEST_F(RunnerScene, AStraightRunOfNoPiecesIsFollowedByAnotherTurn) {
  build([](auto& g) { g.roadSectionLength = {0, 0}; });
  gc->createSection(4);
  expectRoad(pieces(), {{"Turn", {0, 0, 2}, 0}, {"Turn", {2, 0, 2}, 180}});
  gc->createSection(2);
  EXPECT_EQ(pieces().size(), 3u);
  EXPECT_NEAR(pieces().back()->transform().position().z, 4, 1e-4f);
}

TEST_F(RunnerScene, ItemsLieOnEveryPieceOfARunAndDecorationsBesideTheInnerOnes) {
  build([this](auto& g) {
    g.roadSectionLength = {5, 5};
    g.itemDropOffset = 0.5f;
    g.itemDrops = {{templ("coin"), 3}, {at::TemplateRef{}, 0}};
    g.groundDetails = {templ("detail")};
    g.detailsOffset = 4;
  });
  frames(1);
  EXPECT_EQ(gc->itemDropList.size(), 3u);  // the coin three times, the bare road not at all
  gc->createSection(3);                    // a turn, five pieces along +X, a turn
  gc->createSection(1);                    // five pieces along +Z

  const auto road = pieces();
  const auto coins = named("Coin");
  const auto details = named("Detail");
  ASSERT_EQ(road.size(), 12u);
  ASSERT_EQ(coins.size(), 10u);
  ASSERT_EQ(details.size(), 6u);  // three inner pieces in each run

  // One sideways offset for all the items of a run, within the limit.
  const float offsetX = coins[0]->transform().position().z - road[1]->transform().position().z;
  const float offsetZ = coins[5]->transform().position().x - road[7]->transform().position().x;
  EXPECT_LE(std::abs(offsetX), 0.5f);
  EXPECT_LE(std::abs(offsetZ), 0.5f);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(coins[static_cast<size_t>(i)]->transform().position().x,
                road[static_cast<size_t>(1 + i)]->transform().position().x, 1e-4f);
    EXPECT_NEAR(coins[static_cast<size_t>(5 + i)]->transform().position().z,
                road[static_cast<size_t>(7 + i)]->transform().position().z, 1e-4f);
  }

  // The decorations: the box's width (1) plus the road (2) away, or up to 4 more;
  // to the -Z side of the run along +X, to the -X side of the run along +Z.
  for (size_t i = 0; i < 3; ++i) {
    const float sideways = road[2 + i]->transform().position().z - details[i]->transform().position().z;
    EXPECT_GE(sideways, 3 - 1e-3f);
    EXPECT_LE(sideways, 7 + 1e-3f);
  }
  for (size_t i = 3; i < 6; ++i) {
    const float sideways = road[8 + i - 3]->transform().position().x - details[i]->transform().position().x;
    EXPECT_GE(sideways, 3 - 1e-3f);
    EXPECT_LE(sideways, 7 + 1e-3f);
  }
}

TEST_F(RunnerScene, PiecesGoOnceTheCameraIsFarEnoughPastThem) {
  build([](auto& g) { g.roadSectionLength = {3, 3}; });
  gc->createSection(6);  // x runs from 0 to 12 (the last run goes along +Z at x 12)
  frames(1);
  const size_t all = pieces().size();
  camera->transform().setPosition({15, 20, 0});
  frames(2);
  // Only pieces with x below 15 - 10 are gone.
  for (auto* p : pieces()) EXPECT_GE(p->transform().position().x, 5 - 1e-4f);
  EXPECT_LT(pieces().size(), all);
  EXPECT_FALSE(pieces().empty());
}

TEST_F(RunnerScene, TheGroundFollowsTheCameraAndItsTextureStaysPut) {
  auto& ground = object("Ground", {0, -0.5f, 0});
  auto& plane = ground.addComponent<at::MeshRenderer>();
  plane.shape = at::MeshShape::Plane;
  build([&](auto& g) { g.groundObject.reset(&ground); });
  camera->transform().setPosition({10.5f, 9, 3});
  frames(1);
  EXPECT_EQ(ground.transform().position(), Vec3(10.5f, -0.5f, 3));
  // 0.4 of a texture tile per unit the camera went, the fraction of it.
  const at::Vec2 offset = plane.drawnMaterial(0)->mainTextureOffset();
  EXPECT_NEAR(offset.x, 0.8f, 1e-4f);
  EXPECT_NEAR(offset.y, 0.8f, 1e-4f);
  EXPECT_EQ(gc->playerPos, Vec3(10.5f, 9, 3));
}

// Turns the vehicle at the middle of each corner, as a good player would.
class CornerTaker : public at::Component {
 public:
  at::RunnerGameController* gc = nullptr;
  at::GameObject* lastTurn = nullptr;
  void update() override {
    const Vec3 at = gc->playerObjects[0]->transform().position();
    for (auto* o : at::engine().allObjects(false)) {
      if (o->name() != "Turn" || o == lastTurn) continue;
      const Vec3 c = o->transform().position();
      if (std::abs(at.x - c.x) < 0.15f && std::abs(at.z - c.z) < 0.15f) {
        gc->TurnPlayer();
        lastTurn = o;
      }
    }
  }
};

TEST_F(RunnerScene, AnEndlessDriveKeepsTheRoadAheadAndTheSceneSmall) {
  build([](auto& g) { g.precreateRoads = 10; });
  vehicle->transform().setPosition({0, 0, 0});
  player->speed = 8;
  player->turnSpeed = 1000;  // a square turn, so the corner taker can follow
  object("Driver").addComponent<CornerTaker>().gc = gc;
  finishLoading();

  // On the road: over one of its pieces (2 x 2).
  auto onRoad = [this] {
    const Vec3 at = vehicle->transform().position();
    for (auto* p : pieces()) {
      const Vec3 c = p->transform().position();
      if (std::abs(at.x - c.x) <= 1.01f && std::abs(at.z - c.z) <= 1.01f) return true;
    }
    return false;
  };
  size_t most = 0;
  for (int second = 0; second < 90; ++second) {
    seconds(1);
    most = std::max(most, engine.allObjects().size());
    ASSERT_TRUE(onRoad()) << "the vehicle left the road after " << second + 1 << " s";
  }
  const Vec3 at = vehicle->transform().position();
  EXPECT_GT(at.x, 100);  // 720 units driven along the road, both ways
  EXPECT_GT(at.z, 100);
  // Never more than the road within reach of the camera.
  EXPECT_LT(most, 150u) << most;
  // The road still runs on ahead of the vehicle.
  EXPECT_GT(glm::distance(at, gc->nextRoadSection->transform().position()),
            at::RunnerGameController::kBuildAheadDistance - 3);
}

}  // namespace
}  // namespace runnertest
