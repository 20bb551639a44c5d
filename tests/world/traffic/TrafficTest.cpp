// Traffic: cars that drive round their road and wait behind what moves, and
// the crash volume that takes a traffic car off the road (and nothing else).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/GameControllerNEW.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/Frames.h"
#include "support/TempContent.h"
#include "world/traffic/TrafficCollision.h"
#include "world/traffic/TrafficRoute.h"

namespace traffictest {
namespace {

using namespace at;
using testsupport::frames;
using testsupport::runFor;
using testsupport::runUntil;

constexpr const char* kCar = R"({ "name": "TrafficCar", "tag": "TrafficCar", "layer": "Traffic",
  "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                  { "type": "BoxCollider", "size": [1.8, 1.4, 4.6], "center": [0, 0.8, 0] } ] })";
constexpr const char* kBlast = R"({ "name": "Blast" })";

class Traffic : public ::testing::Test {
 protected:
  Traffic() {
    log::setEcho(false);
    content.write("buildlist.json",
                  R"({"layers": ["Default", "", "Ignore Raycast", "", "", "", "", "", "Player", "Vehicle",
                                 "Ground", "Trigger", "", "", "Traffic"], "scenes": []})");
    content.write("templates/car.json", kCar);
    content.write("templates/blast.json", kBlast);
    library = std::make_shared<ContentLibrary>(content.dir());
    engine.setSceneSource(library);
  }
  ~Traffic() override {
    GameControllerNEW::instance.reset(nullptr);
    log::setEcho(true);
  }

  // A straight two-lane road 200 m long, driven north in the east lane and
  // back in the west lane (points close to the bends keep the lanes straight).
  TrafficRoute& road(int cars) {
    GameObject& o = engine.createObject("Road");
    auto& r = o.addComponent<TrafficRoute>();
    r.points = {Vec3(3, 0, 0),    Vec3(3, 0, 2),    Vec3(3, 0, 198), Vec3(3, 0, 200), Vec3(0, 0, 203),
                Vec3(-3, 0, 200), Vec3(-3, 0, 198), Vec3(-3, 0, 2),  Vec3(-3, 0, 0),  Vec3(0, 0, -3)};
    r.carTemplates = {engine.findTemplate("car")};
    r.carCount = cars;
    r.cruiseSpeed = 10;
    return r;
  }

  GameObject& box(const char* name, Vec3 at, Vec3 size, bool dynamic) {
    GameObject& o = engine.createObject(name);
    o.transform().setPosition(at);
    if (dynamic) o.addComponent<Rigidbody>().useGravity = false;
    o.addComponent<BoxCollider>().size = size;
    return o;
  }

  testsupport::TempContent content;
  std::shared_ptr<ContentLibrary> library;
  Engine engine;
};

TEST_F(Traffic, CarsDriveRoundTheirRoadEvenlySpaced) {
  TrafficRoute& r = road(4);
  frames(engine, 1);
  ASSERT_EQ(r.cars().size(), 4u);
  const float length = r.pathLength();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.cars()[i].distance, length * static_cast<float>(i) / 4.0f, 0.5f);
    GameObject* car = r.cars()[i].car.get();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->compareTag("TrafficCar"));
    EXPECT_EQ(car->transform().parent(), &r.gameObject().transform());
  }
  GameObject* first = r.cars()[0].car.get();
  const Vec3 start = first->transform().position();
  runFor(engine, 2);
  // 20 m up the east lane at the cruising speed, facing its way.
  EXPECT_NEAR(first->transform().position().z - start.z, 20.0f, 1.0f);
  EXPECT_NEAR(first->transform().position().x, 3.0f, 0.3f);
  EXPECT_GT(first->transform().forward().z, 0.99f);
  // Round the loop it comes back.
  runFor(engine, length / 10.0f - 2.0f);
  EXPECT_LT(glm::length(first->transform().position() - start), 2.0f);
}

TEST_F(Traffic, ACarWaitsBehindWhatMovesAndDrivesOnWhenItGoes) {
  TrafficRoute& r = road(1);
  // A vehicle standing in the east lane 40 m ahead of the car.
  GameObject& truck = box("Truck", Vec3(3, 1, 40), Vec3(2.5f, 2, 8), true);
  // Scenery beside the road, straight ahead of the car where the road
  // bends at the far end, makes no car wait.
  box("Lamp", Vec3(3, 1, 214), Vec3(1, 2, 1), false);
  frames(engine, 1);
  GameObject* car = r.cars()[0].car.get();
  runFor(engine, 8);
  const float front = car->transform().position().z + 2.3f;
  const float back = 40.0f - 4.0f;
  EXPECT_NEAR(r.cars()[0].speed, 0.0f, 1e-3f);
  EXPECT_LT(front, back);
  EXPECT_GT(front, back - 5.0f);
  // Untouched: the car stopped before reaching it.
  EXPECT_NEAR(truck.transform().position().z, 40.0f, 1e-3f);
  engine.destroy(&truck);
  runFor(engine, 4);
  EXPECT_GT(r.cars()[0].speed, 9.0f);
  EXPECT_GT(car->transform().position().z, 45.0f);
  // It drives round the bend past the lamp.
  ASSERT_TRUE(runUntil(
      engine, [&] { return car->transform().position().x < 0; }, 30));
}

TEST_F(Traffic, CarsQueueBehindEachOther) {
  TrafficRoute& r = road(2);
  r.points = {Vec3(3, 0, 0), Vec3(3, 0, 40), Vec3(3, 0, 80)};
  r.closed = false;
  box("Truck", Vec3(3, 1, 75), Vec3(2.5f, 2, 8), true);
  frames(engine, 1);
  // Car 0 at the start, car 1 half way; car 1 waits behind the truck and
  // car 0 behind car 1.
  runFor(engine, 12);
  const float z0 = r.cars()[0].car->transform().position().z;
  const float z1 = r.cars()[1].car->transform().position().z;
  EXPECT_LT(z1 + 2.3f, 71.0f);
  EXPECT_LT(z0 + 2.3f, z1 - 2.3f);
  EXPECT_GT(z0 + 2.3f, z1 - 2.3f - 6.0f);
}

// The level controller's explosion and shake, as the crash volume finds them.
struct Controller {
  explicit Controller(Engine& e) {
    GameObject& o = e.createObject("GameController");
    game = &o.addComponent<GameControllerNEW>();
    game->presentLevelTimer = 1000;  // no time-out while the test runs
    shake = &e.createObject("Camera").addComponent<FeedbackPlayer>();
    shake->onPlay.addListener([this] { ++shakes; });
    game->impulse.reset(shake);
    game->Explosion = e.findTemplate("blast");
  }
  GameControllerNEW* game;
  FeedbackPlayer* shake;
  int shakes = 0;
};

TEST_F(Traffic, CareerTrafficStaysOffTheRoadsOfOtherGridsLevels) {
  Controller controller(engine);
  for (int levelNumber : {0, 4}) {
    SCOPED_TRACE(levelNumber);
    controller.game->levelNumber = levelNumber;
    TrafficRoute& r = road(3);
    r.careerLevelsOnly = true;
    frames(engine, 1);
    EXPECT_EQ(r.cars().size(), levelNumber == 0 ? 3u : 0u);
    engine.destroyImmediate(&r.gameObject());
  }
}

TEST_F(Traffic, TheCrashVolumeTakesOnlyTrafficOffTheRoad) {
  Controller controller(engine);
  GameObject& volume = engine.createObject("CrashVolume");
  volume.transform().setPosition(Vec3(0, 1, 20));
  auto& trigger = volume.addComponent<BoxCollider>();
  trigger.isTrigger = true;
  trigger.size = Vec3(20, 4, 4);
  volume.addComponent<TrafficCollision>();

  TrafficRoute& r = road(1);
  // A player's car and a loose crate cross the volume too.
  GameObject& player = box("PlayerCar", Vec3(-3, 1, 20), Vec3(1.8f, 1.4f, 4.6f), true);
  player.setTag("Player");
  GameObject& crate = box("Crate", Vec3(-6, 1, 14), Vec3(1, 1, 1), true);
  crate.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 5));
  frames(engine, 1);
  GameObject* car = r.cars()[0].car.get();
  ASSERT_TRUE(runUntil(
      engine, [&] { return !car->activeSelf(); }, 3));
  // Off the road at the origin; the explosion went off where it was, and
  // the screen shook once.
  EXPECT_EQ(car->transform().position(), Vec3(0));
  GameObject* blast = engine.findObject("/Blast");
  ASSERT_NE(blast, nullptr);
  EXPECT_NEAR(blast->transform().position().z, 20.0f - 2.0f - 2.3f, 1.0f);
  EXPECT_NEAR(blast->transform().position().x, 3.0f, 0.3f);
  EXPECT_EQ(controller.shakes, 1);
  runFor(engine, 2);
  EXPECT_TRUE(player.activeSelf());
  EXPECT_TRUE(crate.activeSelf());
  EXPECT_GT(crate.transform().position().z, 22.0f);
  EXPECT_EQ(controller.shakes, 1);
  // The route leaves the car where it is; the explosion clears away.
  EXPECT_EQ(car->transform().position(), Vec3(0));
  runFor(engine, 1.5);
  EXPECT_EQ(engine.findObject("/Blast"), nullptr);
}

TEST_F(Traffic, AVehicleThatRunsIntoACarBlowsItUp) {
  Controller controller(engine);
  TrafficRoute& r = road(1);
  r.cruiseSpeed = 0;  // a car standing in its lane
  GameObject& truck = box("Truck", Vec3(3, 0.8f, -14), Vec3(2.5f, 1.4f, 8), true);
  truck.addComponent<TrafficCollision>();
  frames(engine, 1);
  GameObject* car = r.cars()[0].car.get();
  truck.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 8));
  ASSERT_TRUE(runUntil(
      engine, [&] { return !car->activeSelf(); }, 3));
  EXPECT_EQ(controller.shakes, 1);
  // The truck drives on through where the car stood.
  runFor(engine, 1);
  EXPECT_GT(truck.transform().position().z, 0.0f);
}

}  // namespace
}  // namespace traffictest
