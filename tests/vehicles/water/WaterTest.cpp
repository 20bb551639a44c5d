// The harbour's water: a vehicle of the player's that falls in fails the
// level a second later; the ship, or anything else, switches the water off.
// And the completion gauge with the volume that fills it.
#include <gtest/gtest.h>

#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/VehicleController.h"
#include "support/Frames.h"
#include "vehicles/water/FillGaugeVolume.h"
#include "vehicles/water/WaterAndWaterFilling.h"
#include "vehicles/water/WaterFailScript.h"

namespace watertest {
namespace {

using namespace at;
using testsupport::frames;
using testsupport::runFor;
using testsupport::runUntil;

// The level controller, with its game-over and clear views to watch.
class Level : public ::testing::Test {
 protected:
  Level() {
    log::setEcho(false);
    GameObject& o = engine.createObject("GameController");
    game = &o.addComponent<GameControllerNEW>();
    game->presentLevelTimer = 1000;
    gameOver = &engine.createObject("GameOver");
    gameOver->setActive(false);
    game->gameOverDialogue.reset(gameOver);
    finalCamera = &engine.createObject("FinalCamera");
    finalCamera->setActive(false);
    game->FinalCamera.reset(finalCamera);
  }
  ~Level() override {
    GameControllerNEW::instance.reset(nullptr);
    GameControllerNEW::playerRef.reset(nullptr);
    log::setEcho(true);
  }
  bool failed() const { return gameOver->activeSelf(); }

  Engine engine;
  GameControllerNEW* game;
  GameObject* gameOver;
  GameObject* finalCamera;
};

class Water : public Level {
 protected:
  Water() {
    water = &engine.createObject("Water");
    water->transform().setPosition(Vec3(0, -10, 0));
    auto& box = water->addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(40, 10, 40);  // its top 5 m under the ground's level
    water->addComponent<WaterFailScript>();
  }
  // A body falling from 2 m above the water, a box of colliders on a root
  // (its parts tagged like it, as a trigger reads each collider's own tag).
  GameObject& vehicle(const char* name, const char* tag, int colliders = 1) {
    GameObject& v = engine.createObject(name);
    v.setTag(tag);
    v.transform().setPosition(Vec3(0, -3, 0));
    v.addComponent<Rigidbody>();
    for (int i = 0; i < colliders; ++i) {
      GameObject& part = i == 0 ? v : engine.createObject("Part", &v);
      part.setTag(tag);
      part.addComponent<BoxCollider>().size = Vec3(2, 1, 4);
    }
    return v;
  }
  GameObject* water;
};

TEST_F(Water, APlayersCarThatFallsInFailsTheLevelOneSecondLater) {
  GameObject& car = vehicle("Car", "Player", 3);
  auto& controls = car.addComponent<VehicleController>();
  ASSERT_TRUE(runUntil(
      engine, [&] { return !controls.enabled(); }, 3));
  const double fell = engine.time().time;
  EXPECT_FALSE(failed());
  // Out again at once: the fail comes all the same, once.
  car.getComponent<Rigidbody>()->setPosition(Vec3(0, 30, 0));
  car.getComponent<Rigidbody>()->useGravity = false;
  ASSERT_TRUE(runUntil(
      engine, [&] { return failed(); }, 2));
  EXPECT_NEAR(engine.time().time - fell, 1.0, 0.05);
  EXPECT_TRUE(water->activeSelf());
  EXPECT_FALSE(engine.findObject("/Water")->getComponent<WaterFailScript>()->isInvoking("CallLevelFail"));
}

TEST_F(Water, TheDrivenTruckFailsTooThoughItIsTaggedTruck) {
  GameObject& truck = vehicle("Truck", "Truck");
  GameControllerNEW::playerRef.reset(&truck);
  ASSERT_TRUE(runUntil(
      engine, [&] { return failed(); }, 4));
  EXPECT_TRUE(water->activeSelf());
}

TEST_F(Water, TheShipOrAnythingElseSwitchesTheWaterOff) {
  struct Case {
    const char* what;
    const char* tag;
    bool ship;
  };
  for (const Case& c : {Case{"the ship", "Player", true}, Case{"a crate", "Untagged", false},
                        Case{"a traffic car", "TrafficCar", false}}) {
    SCOPED_TRACE(c.what);
    water->setActive(true);
    GameObject& first = vehicle("First", c.tag);
    if (c.ship) first.setLayer(Physics::nameToLayer("Ship"));
    ASSERT_TRUE(runUntil(
        engine, [&] { return !water->activeSelf(); }, 3));
    // A player's car falling in afterwards fails nothing.
    GameObject& car = vehicle("Car", "Player");
    runFor(engine, 3);
    EXPECT_LT(car.transform().position().y, -15.0f);
    EXPECT_FALSE(failed());
    engine.destroyImmediate(&first);
    engine.destroyImmediate(&car);
  }
}

// ---- the completion gauge ----

TEST_F(Level, TheGaugeShowsUntilFullThenClearsTheLevelOnce) {
  GameObject& gaugeObject = engine.createObject("Gauge");
  auto& image = gaugeObject.addComponent<Image>();
  image.setFillAmount(0.2f);
  gaugeObject.setActive(false);
  GameObject& watcher = engine.createObject("Watcher");
  auto& watch = watcher.addComponent<WaterAndWaterFilling>();
  watch.ParkingCompleteImage.reset(&image);
  frames(engine, 2);
  EXPECT_TRUE(watch.complete);
  EXPECT_TRUE(gaugeObject.activeSelf());
  EXPECT_FALSE(finalCamera->activeSelf());
  image.setFillAmount(1);
  frames(engine, 1);
  EXPECT_FALSE(watch.complete);
  EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);
  EXPECT_TRUE(finalCamera->activeSelf());  // LevelClear: the final view, the clear to come
  finalCamera->setActive(false);
  image.setFillAmount(1);
  frames(engine, 2);
  EXPECT_FALSE(finalCamera->activeSelf());
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
}

TEST_F(Level, TheVolumeFillsTheGaugeWhileThePlayerIsInsideAndDrainsAfter) {
  GameObject& gaugeObject = engine.createObject("Gauge");
  auto& image = gaugeObject.addComponent<Image>();
  image.setFillAmount(0);
  GameObject& pad = engine.createObject("Pad");
  auto& zone = pad.addComponent<BoxCollider>();
  zone.isTrigger = true;
  zone.size = Vec3(6, 4, 6);
  auto& fill = pad.addComponent<FillGaugeVolume>();
  fill.gauge.reset(&image);
  fill.fillRate = 0.5f;
  fill.drainRate = 0.25f;
  GameObject& drone = engine.createObject("Drone");
  drone.setTag("Player");
  drone.transform().setPosition(Vec3(0, 20, 0));
  drone.addComponent<Rigidbody>().useGravity = false;
  drone.addComponent<BoxCollider>().size = Vec3(1, 0.3f, 1);
  // A crate sitting in the zone is no player.
  GameObject& crate = engine.createObject("Crate");
  crate.addComponent<Rigidbody>().useGravity = false;
  crate.addComponent<BoxCollider>();
  runFor(engine, 1);
  EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);
  drone.getComponent<Rigidbody>()->setPosition(Vec3(0, 0.5f, 0));
  runFor(engine, 1);
  EXPECT_TRUE(fill.occupied());
  EXPECT_NEAR(image.fillAmount(), 0.5f, 0.05f);
  drone.getComponent<Rigidbody>()->setPosition(Vec3(0, 20, 0));
  runFor(engine, 1);
  EXPECT_FALSE(fill.occupied());
  EXPECT_NEAR(image.fillAmount(), 0.25f, 0.05f);
  runFor(engine, 2);
  EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);
}

}  // namespace
}  // namespace watertest
