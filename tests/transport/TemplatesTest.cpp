// The content templates the levels are built from: the level trucks with the
// garage's three trailers and their deck rigs, and the army cars. Each test
// spawns the real templates from the game's content folder on a flat ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/looks/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehicleController.h"
#include "shared/SavedKeys.h"
#include "support/Frames.h"
#include "transport/CarParkInTruck.h"
#include "transport/CarTransportController.h"
#include "transport/ChangePlayerVehicle.h"
#include "transport/FinalDestination.h"
#include "transport/Trailers.h"
#include "transport/truckRigidBodyController.h"

namespace at {
namespace {

using testsupport::kFrame;

const char* const kTrucks[] = {"world/level_truck_cab", "world/level_truck_cabover",
                               "world/level_truck_bonneted"};
// The garage's trailer order (the menu's trailer display uses the same names).
const char* const kTrailerNames[] = {"Standard", "Desert", "Night"};
const char* const kCars[] = {"vehicles/jeep", "vehicles/sedan", "vehicles/pickup", "vehicles/ambulance"};

class TemplateScene : public ::testing::Test {
 protected:
  TemplateScene() {
    log::setEcho(false);
    installPlugins(engine);
    library = std::make_shared<ContentLibrary>(AT_TEMPLATES_TEST_CONTENT);
    engine.setLayerNames(library->layers());
    engine.setSceneSource(library);
    auto& ground = engine.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {4000, 1, 4000};
  }
  ~TemplateScene() override { log::setEcho(true); }

  GameObject& spawn(const std::string& name, Vec3 at, float yaw = 0) {
    GameObject* go = engine.instantiate(engine.findTemplate(name), at, quatFromEuler({0, yaw, 0}));
    if (!go) throw std::runtime_error("template " + name + " did not build");
    return *go;
  }

  // A level truck with the garage's trailer `index`, settled on its wheels
  // and held still the way the car missions hold it.
  GameObject& parkedTruck(const char* truck, int index, Vec3 at = {0, 0.1f, 0}) {
    engine.prefs().setInt(keys::SelectedTrailer, index);
    GameObject& t = spawn(truck, at);
    seconds(1.5);
    t.getComponent<Rigidbody>()->isKinematic = true;
    return t;
  }

  static Trailers& trailersOf(GameObject& truck) {
    Trailers* t = truck.getComponentInChildren<Trailers>(true);
    if (!t) throw std::runtime_error(truck.name() + " has no Trailers");
    return *t;
  }

  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }

  static float upright(const GameObject& go) { return go.transform().up().y; }

  Engine engine;
  std::shared_ptr<ContentLibrary> library;
};

// The chosen trailer is the only one shown, hitched and standing on its
// wheels; an index the garage never writes shows none.
TEST_F(TemplateScene, LevelTruckShowsTheTrailerTheGarageChose) {
  float x = 0;
  for (const char* truckName : kTrucks) {
    for (int index = 0; index <= 3; ++index) {
      SCOPED_TRACE(std::string(truckName) + " trailer " + std::to_string(index));
      engine.prefs().setInt(keys::SelectedTrailer, index);
      GameObject& truck = spawn(truckName, {x, 0.1f, 0});
      x += 40;
      Trailers& trailers = trailersOf(truck);
      ASSERT_EQ(trailers.AllTrailers.size(), 3u);
      for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(trailers.AllTrailers[i]);
        EXPECT_EQ(trailers.AllTrailers[i]->name(), kTrailerNames[i]);
        EXPECT_EQ(trailers.AllTrailers[i]->activeInHierarchy(), static_cast<int>(i) == index);
      }
      // The vehicle package's plain trailer never rides along.
      Transform* plain = truck.transform().find("CarCarrier");
      EXPECT_TRUE(!plain || !plain->gameObject().activeInHierarchy());
      seconds(1.5);
      const auto hitches = truck.getComponentsInChildren<TrailerHitch>();
      if (index == 3) {
        EXPECT_FALSE(trailers.ActiveTrailer);
        EXPECT_TRUE(hitches.empty());
      } else {
        ASSERT_TRUE(trailers.ActiveTrailer);
        GameObject& trailer = *trailers.ActiveTrailer;
        EXPECT_EQ(trailer.name(), kTrailerNames[index]);
        ASSERT_EQ(hitches.size(), 1u);
        EXPECT_EQ(&hitches[0]->gameObject(), &trailer);
        EXPECT_TRUE(hitches[0]->coupled());
        for (int w = 0; w < static_cast<int>(hitches[0]->wheels.size()); ++w)
          EXPECT_TRUE(hitches[0]->wheelGrounded(w)) << w;
        EXPECT_GT(upright(trailer), 0.995f);
        const Vec3 fifthWheel = truck.transform().transformPoint({0, 1.45f, -1.85f});
        EXPECT_LT(glm::length(trailer.transform().position() - fifthWheel), 0.05f);
        // The mission controller finds the deck rig on the trailer it was given.
        auto* deck = trailer.getComponentInChildren<truckRigidBodyController>(true);
        auto* slots = trailer.getComponentInChildren<CarParkInTruck>(true);
        ASSERT_NE(deck, nullptr);
        ASSERT_NE(slots, nullptr);
        EXPECT_EQ(&deck->gameObject(), &trailer);
        ASSERT_GE(slots->parkingStops.size(), 2u);
        ASSERT_GE(slots->CarsToCarry.size(), 4u);
        for (const auto& stop : slots->parkingStops) EXPECT_FALSE(stop && stop->activeSelf());
        for (const auto& car : slots->CarsToCarry) EXPECT_FALSE(car && car->activeSelf());
      }
      engine.destroy(&truck);
      frames(1);
    }
  }
}

// The ramps follow the deck controller's bools, also when a deck opens in the
// same step as the other one closes (the interludes of the car missions).
TEST_F(TemplateScene, DeckRampsOpenAndCloseThroughTheAnimator) {
  using Deck = truckRigidBodyController;
  struct Step {
    const char* what;
    std::vector<void (Deck::*)()> calls;
    const char* state;
    bool topRamp, lowerRamp;
  };
  const Step steps[] = {
      {"open top", {&Deck::openTop}, "TopOpen", true, false},
      {"close top", {&Deck::closeTop}, "Closed", false, false},
      {"open bottom", {&Deck::openBottom}, "BottomOpen", false, true},
      {"close bottom", {&Deck::closeBottom}, "Closed", false, false},
      {"open top again", {&Deck::openTop}, "TopOpen", true, false},
      {"top to bottom", {&Deck::closeTop, &Deck::openBottom}, "BottomOpen", false, true},
      {"bottom to top", {&Deck::closeBottom, &Deck::openTop}, "TopOpen", true, false},
  };
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(kTrailerNames[index]);
    GameObject& truck = parkedTruck(kTrucks[index], index, {static_cast<float>(index) * 40.0f, 0.1f, 0});
    GameObject& trailer = *trailersOf(truck).ActiveTrailer;
    auto* deck = trailer.getComponent<Deck>();
    auto* anim = trailer.getComponent<Animator>();
    ASSERT_NE(deck, nullptr);
    ASSERT_NE(anim, nullptr);
    GameObject& topRamp = trailer.transform().find("TopRamp")->gameObject();
    GameObject& lowerRamp = trailer.transform().find("RampLower")->gameObject();
    EXPECT_EQ(anim->currentStateName(), "Closed");
    EXPECT_FALSE(topRamp.activeSelf());
    EXPECT_FALSE(lowerRamp.activeSelf());
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      for (auto call : s.calls) (deck->*call)();
      seconds(0.5);
      EXPECT_EQ(anim->currentStateName(), s.state);
      EXPECT_EQ(topRamp.activeSelf(), s.topRamp);
      EXPECT_EQ(lowerRamp.activeSelf(), s.lowerRamp);
    }
    // An open deck holds the trailer still while cars drive on and off.
    EXPECT_TRUE(trailer.getComponent<Rigidbody>()->isKinematic);
    engine.destroy(&truck);
    frames(1);
  }
}

// A level's mission controller with just the pieces the deck stops reach.
struct Missions {
  CarTransportController* controller;
  GameObject* car0;
  GameObject* car1;
};

class DeckParking : public TemplateScene {
 protected:
  Missions missions(GameObject& truck, Vec3 carsAt) {
    auto& go = engine.createObject("Missions");
    auto& c = go.addComponent<CarTransportController>();
    frames(1);  // its start finds no level table and leaves the fields alone
    GameObject& car0 = spawn("world/level_car_olive", carsAt);
    GameObject& car1 = spawn("world/level_car_sand", carsAt + Vec3(6, 0, 0));
    c.playerTruck = &truck;
    c.myActiveTrailer = trailersOf(truck).ActiveTrailer;
    c.instantiatedCars = {&car0, &car1};
    return {&c, &car0, &car1};
  }

  static CarParkInTruck& slots(GameObject& truck) {
    return *trailersOf(truck).ActiveTrailer->getComponent<CarParkInTruck>();
  }

  // Drives `car` straight ahead at a walking pace until `done` holds (at most
  // `limit` seconds of frames).
  bool driveUntil(GameObject& car, const std::function<bool()>& done, double limit) {
    auto* v = car.getComponent<VehicleController>();
    v->setEnabled(true);
    v->setCanControl(false);  // the test drives, not the player's controls
    for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) {
      const float error = 7.0f - v->speed();
      v->throttleInput = std::clamp(error * 0.3f, 0.0f, 1.0f);
      v->brakeInput = std::clamp(-error * 0.3f, 0.0f, 1.0f);
      engine.frame(kFrame);
    }
    v->throttleInput = 0;
    return done();
  }
};

// A car set down on a deck stop counts as parked once it has stood there for
// the destination's time: the upper stop starts the mid-level interlude (the
// car becomes the deck model, the lower deck opens and its stop appears), the
// lower stop ends the level.
TEST_F(DeckParking, CarStandingOnADeckStopCountsAsParked) {
  for (int index = 0; index < 3; ++index) {
    for (int stopIndex = 0; stopIndex < 2; ++stopIndex) {
      SCOPED_TRACE(std::string(kTrailerNames[index]) + (stopIndex == 0 ? " upper" : " lower"));
      GameObject& truck = parkedTruck("world/level_truck_cab", index);
      Missions m = missions(truck, {30, 0.1f, 0});
      CarParkInTruck& deck = slots(truck);
      GameObject& stop = *deck.parkingStops[static_cast<size_t>(stopIndex)];
      stop.setActive(true);
      seconds(0.5);
      // On the slot, facing the way the trailer faces.
      m.car0->transform().setPositionAndRotation(stop.transform().position() + Vec3(0, 0.05f, 0),
                                                 stop.transform().rotation());
      seconds(FinalDestination::kParkSeconds - 0.2);
      EXPECT_TRUE(stop.activeSelf()) << "counted too early";
      seconds(0.4);
      EXPECT_FALSE(stop.activeSelf()) << "not counted";
      auto* anim = trailersOf(truck).ActiveTrailer->getComponent<Animator>();
      if (stopIndex == 0) {
        EXPECT_FALSE(m.car0->activeSelf());
        EXPECT_TRUE(deck.CarsToCarry[0]->activeSelf());
        EXPECT_TRUE(deck.parkingStops[1]->activeSelf());
        EXPECT_TRUE(anim->getBool("OpenBottom"));
        EXPECT_FALSE(anim->getBool("OpenTop"));
      } else {
        // The level clear needs the level controller, which this scene has
        // not got; the deck is left as it was.
        EXPECT_TRUE(m.car0->activeSelf());
        EXPECT_FALSE(deck.CarsToCarry[0]->activeSelf());
      }
      for (GameObject* o : {&truck, m.car0, m.car1, &m.controller->gameObject()}) engine.destroy(o);
      frames(1);
    }
  }
}

// The ramps carry a car from the road onto each deck, where its stop takes
// it: up the long ramp to the upper deck with the top open, up the short one
// to the lower deck with the bottom open.
TEST_F(DeckParking, CarsDriveUpTheRampsOntoBothDecks) {
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(kTrailerNames[index]);
    GameObject& truck = parkedTruck(kTrucks[index], index);
    Missions m = missions(truck, {0, 0.1f, -36});
    CarParkInTruck& deck = slots(truck);
    auto* rig = trailersOf(truck).ActiveTrailer->getComponent<truckRigidBodyController>();
    m.controller->ActivateParkingInTruck();  // top open, upper stop shown
    m.car1->setActive(false);
    GameObject& upper = *deck.parkingStops[0];
    ASSERT_TRUE(upper.activeSelf());
    seconds(1);
    ASSERT_TRUE(driveUntil(
        *m.car0, [&] { return !upper.activeSelf(); }, 40))
        << "the car never parked on the upper deck";
    EXPECT_TRUE(deck.CarsToCarry[0]->activeSelf());
    // The interlude opens the bottom and, a few seconds on, hands car 1 over;
    // it takes the short ramp.
    seconds(5);
    EXPECT_TRUE(rig->_anim->getBool("OpenBottom"));
    ASSERT_TRUE(m.car1->activeSelf());
    m.car1->transform().setPositionAndRotation({0, 0.1f, -32}, kIdentity);
    GameObject& lower = *deck.parkingStops[1];
    ASSERT_TRUE(lower.activeSelf());
    seconds(1);
    ASSERT_TRUE(driveUntil(
        *m.car1, [&] { return !lower.activeSelf(); }, 40))
        << "the car never parked on the lower deck";
    const Vec3 onDeck =
        trailersOf(truck).ActiveTrailer->transform().inverseTransformPoint(m.car1->transform().position());
    EXPECT_NEAR(onDeck.y, 0.25f, 0.15f);
    for (GameObject* o : {&truck, m.car0, m.car1, &m.controller->gameObject()}) engine.destroy(o);
    frames(1);
  }
}

// Every army car fits on a carrier's lower deck: below the upper deck and
// between the side frames.
TEST_F(TemplateScene, ArmyCarsFitUnderTheUpperDeck) {
  GameObject& truck = parkedTruck("world/level_truck_cab", 0);
  GameObject& trailer = *trailersOf(truck).ActiveTrailer;
  const Vec3 slot = trailer.getComponent<CarParkInTruck>()->CarsToCarry[1]->transform().position();
  RaycastHit up, left, right;
  ASSERT_TRUE(Physics::raycast(slot + Vec3(0, 0.3f, 0), {0, 1, 0}, up, 5, kAllLayers,
                               QueryTriggerInteraction::Ignore));
  ASSERT_TRUE(Physics::raycast(slot + Vec3(0, 1.0f, 0), -trailer.transform().right(), left, 3, kAllLayers,
                               QueryTriggerInteraction::Ignore));
  ASSERT_TRUE(Physics::raycast(slot + Vec3(0, 1.0f, 0), trailer.transform().right(), right, 3, kAllLayers,
                               QueryTriggerInteraction::Ignore));
  const float headroom = up.point.y - slot.y;
  const float room = glm::length(right.point - left.point);
  float x = 30;
  for (const char* name : kCars) {
    SCOPED_TRACE(name);
    GameObject& car = spawn(name, {x, 0.1f, 20});
    x += 10;
    seconds(1);
    Vec3 lo, hi;
    car.getComponent<Collider>()->bounds(lo, hi);
    EXPECT_LT(hi.y - car.transform().position().y, headroom - 0.03f);
    EXPECT_LT(hi.x - lo.x, room - 0.2f);
  }
}

// The top deck's side rails stand on the deck: what is drawn sits where
// their colliders stop a car, without a gap over the deck.
TEST_F(TemplateScene, TopDeckRailsStandOnTheDeck) {
  GameObject& truck = parkedTruck("world/level_truck_cab", 0);
  GameObject& trailer = *trailersOf(truck).ActiveTrailer;
  Transform* deck = trailer.transform().find("UpperDeck");
  ASSERT_NE(deck, nullptr);
  Vec3 deckLo, deckHi;
  deck->gameObject().getComponent<MeshRenderer>()->worldBounds(deckLo, deckHi);
  for (const char* side : {"TopRails/Left", "TopRails/Right"}) {
    SCOPED_TRACE(side);
    Transform* rail = trailer.transform().find(side);
    ASSERT_NE(rail, nullptr);
    Vec3 lo, hi, clo, chi;
    rail->gameObject().getComponent<MeshRenderer>()->worldBounds(lo, hi);
    rail->gameObject().getComponent<Collider>()->bounds(clo, chi);
    EXPECT_LT(lo.y, deckHi.y + 0.03f);  // on the deck, not floating over it
    EXPECT_GT(lo.y, deckHi.y - 0.1f);
    EXPECT_NEAR(hi.y, chi.y, 0.1f);  // as tall as what it stops
  }
}

// Each car settles on its wheels, and full throttle takes it straight ahead
// up to about its top speed; the handbrake stops it.
TEST_F(TemplateScene, ArmyCarsDrive) {
  struct Case {
    const char* name;
    float topSpeed;
    float speedAfter6s;  // at least
  };
  const Case cases[] = {
      {"vehicles/jeep", 110, 45},
      {"vehicles/sedan", 130, 50},
      {"vehicles/pickup", 120, 45},
      {"vehicles/ambulance", 105, 40},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& car = spawn(c.name, {x, 0.1f, -1800});  // a long road ahead
    x += 30;
    auto* v = car.getComponent<VehicleController>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(car.layer(), engine.layerIndex("Vehicle"));
    EXPECT_FALSE(v->canControl);                          // parked until the game hands it over
    EXPECT_EQ(car.getComponents<Collider>().size(), 1u);  // the hand-over switches "its collider"
    seconds(1.5);
    for (int i = 0; i < static_cast<int>(v->wheels.size()); ++i) EXPECT_TRUE(v->wheelGrounded(i)) << i;
    EXPECT_GT(upright(car), 0.995f);
    EXPECT_LT(v->speed(), 0.5f);
    const Vec3 start = car.transform().position();
    v->throttleInput = 1.0f;
    float fastest = 0;
    for (int i = 0; i < 360; ++i) {
      engine.frame(kFrame);
      fastest = std::max(fastest, v->speed());
    }
    EXPECT_GT(v->speed(), c.speedAfter6s);
    const Vec3 moved = car.transform().position() - start;
    EXPECT_GT(moved.z, 40.0f);
    EXPECT_LT(std::abs(moved.x), 1.0f);  // straight
    EXPECT_GT(upright(car), 0.98f);
    // Held down, the throttle takes it up to its top speed within a minute
    // and no further.
    int n = 0;
    for (; n < 60 * 60 && v->speed() < c.topSpeed - 5.0f; ++n) {
      engine.frame(kFrame);
      fastest = std::max(fastest, v->speed());
    }
    EXPECT_GE(v->speed(), c.topSpeed - 5.0f);
    seconds(5);
    fastest = std::max(fastest, v->speed());
    EXPECT_LT(fastest, c.topSpeed + 2.0f);
    EXPECT_GT(upright(car), 0.98f);
    v->throttleInput = 0.0f;
    v->handbrakeInput = 1.0f;
    seconds(8);
    EXPECT_LT(v->speed(), 0.5f);
    engine.destroy(&car);
    frames(1);
  }
}

// The garage and the levels agree on the order: the mission table's truck i
// is the garage's truck i, and every level truck carries the trailers in the
// garage's order.
TEST(TemplateOrder, GarageAndLevelsAgree) {
  const std::filesystem::path dir = AT_TEMPLATES_TEST_CONTENT;
  auto objectNamed = [](const nlohmann::json& list, const std::string& name) -> const nlohmann::json& {
    for (const auto& o : list)
      if (o.value("name", "") == name) return o;
    throw std::runtime_error("no object " + name);
  };
  const nlohmann::json menu = parseJsonFile(dir / "scenes/menu.json");
  std::vector<std::string> garageTrucks, garageTrailers;
  for (const auto& t : objectNamed(menu["objects"], "Trucks")["children"])
    garageTrucks.push_back(t.value("template", ""));
  for (const auto& t : objectNamed(menu["objects"], "Trailers")["children"])
    garageTrailers.push_back(t.value("name", ""));
  ASSERT_EQ(garageTrucks.size(), 3u);
  EXPECT_EQ(garageTrailers, (std::vector<std::string>{kTrailerNames, kTrailerNames + 3}));

  std::vector<std::string> levelTrucks;
  const nlohmann::json transport = parseJsonFile(dir / "scenes/transport.json");
  std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& o) {
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "CarTransportController")
        levelTrucks = c["truckTemplates"].get<std::vector<std::string>>();
    for (const auto& child : o.value("children", nlohmann::json::array())) find(child);
  };
  for (const auto& o : transport["objects"]) find(o);
  EXPECT_EQ(levelTrucks, (std::vector<std::string>{kTrucks, kTrucks + 3}));
  for (size_t i = 0; i < levelTrucks.size() && i < garageTrucks.size(); ++i) {
    SCOPED_TRACE(levelTrucks[i]);
    const nlohmann::json truck = parseJsonFile(dir / "templates" / (levelTrucks[i] + ".json"));
    EXPECT_EQ(truck.value("template", ""), garageTrucks[i]);
    const auto& holder = objectNamed(truck["children"], "Trailers");
    std::vector<std::string> names;
    for (const auto& t : holder["children"]) names.push_back(t.value("name", ""));
    EXPECT_EQ(names, garageTrailers);
  }
}

TEST_F(TemplateScene, HandingTheTruckOverSwitchesOffTheChosenTrailersDeckNotAHiddenOne) {
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(kTrailerNames[index]);
    GameObject& truck = parkedTruck(kTrucks[0], index, {0, 0.1f, static_cast<float>(index) * 40.0f});
    auto& switcher = engine.createObject("Switcher").addComponent<ChangePlayerVehicle>();
    switcher.TransporterTruck = &truck;
    switcher.switchControlsToTruck = true;
    switcher.startFromTruck();
    for (int i = 0; i < 3; ++i) {
      Transform* trailer = trailersOf(truck).transform().find(kTrailerNames[i]);
      ASSERT_NE(trailer, nullptr);
      auto* deck = trailer->gameObject().getComponentInChildren<CarParkInTruck>(true);
      ASSERT_NE(deck, nullptr);
      EXPECT_EQ(deck->enabled(), i != index) << "trailer " << kTrailerNames[i];
    }
    engine.destroy(&switcher.gameObject());
    engine.destroy(&truck);
    frames(1);
  }
}

}  // namespace
}  // namespace at
