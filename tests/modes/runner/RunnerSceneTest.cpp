// The game's own runner scene, played by a driver that turns in the middle
// of every corner: the kerbs, the corners and the vehicles of the content
// fit together (a good player is never wrecked by the road itself), and
// the scene stays the same size however long the road gets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "modes/runner/RunnerGameController.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "shared/SavedKeys.h"
#include "support/Frames.h"

namespace runnertest {
namespace {

class CornerDriver : public at::Component {
 public:
  at::RunnerGameController* gc = nullptr;
  at::GameObject* last = nullptr;
  void update() override {
    at::GameObject* p = gc->activePlayer();
    if (!p) return;
    const at::Vec3 at = p->transform().position();
    const bool alongZ = gc->turnDirection == 0;
    for (auto* o : at::engine().allObjects(false)) {
      if (o->name() != "RoadTurn" || o == last) continue;
      const at::Vec3 c = o->transform().position();
      // On the corner, level with its middle in the way of travel.
      const bool on = std::abs(at.x - c.x) < 2 && std::abs(at.z - c.z) < 2;
      if (on && std::abs(alongZ ? at.z - c.z : at.x - c.x) < 0.1f) {
        gc->TurnPlayer();
        last = o;
      }
    }
  }
};

class RunnerContent : public ::testing::TestWithParam<int> {
 protected:
  RunnerContent() {
    at::log::setEcho(false);
    auto library = std::make_shared<at::ContentLibrary>(AT_MODES_TEST_CONTENT);
    engine.setLayerNames(library->layers());
    engine.setSceneSource(library);
    at::installPlugins(engine);
  }
  ~RunnerContent() override { at::log::setEcho(true); }
  at::Engine engine;
};

TEST_P(RunnerContent, EveryVehicleTakesTheCornersOfABareRoad) {
  engine.prefs().setInt(at::keys::CurrentPlayer, GetParam());
  ASSERT_TRUE(engine.loadSceneNow(*engine.sceneSource()->indexOf("Runner")));
  auto* gc = engine.findObjectOfType<at::RunnerGameController>();
  ASSERT_NE(gc, nullptr);
  gc->itemDrops.clear();  // nothing on the road: only the road itself can end the run
  engine.createObject("Driver").addComponent<CornerDriver>().gc = gc;
  testsupport::seconds(engine, 3);  // the loading screen
  ASSERT_NE(gc->activePlayer(), nullptr);
  const at::Vec3 from = gc->activePlayer()->transform().position();

  size_t most = 0;
  for (int second = 0; second < 60; ++second) {
    testsupport::seconds(engine, 1);
    ASSERT_NE(gc->activePlayer(), nullptr) << "wrecked after " << second + 1 << " s";
    most = std::max(most, engine.allObjects().size());
  }
  const at::Vec3 to = gc->activePlayer()->transform().position();
  EXPECT_GT(to.x - from.x + to.z - from.z, 250);  // 330 units of road in 60 s
  EXPECT_FALSE(gc->isGameOver);
  // About 370 objects with the road's first 20 sections; without the road
  // behind going, 60 s would add over 400 more.
  EXPECT_LT(most, 500u) << "the scene grew";
}

INSTANTIATE_TEST_SUITE_P(Runner, RunnerContent, ::testing::Values(0, 1, 2, 3),
                         [](const auto& test) { return "Vehicle" + std::to_string(test.param); });

}  // namespace
}  // namespace runnertest
