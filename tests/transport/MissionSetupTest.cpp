// The mission table and the set-up of each mission type.
#include <gtest/gtest.h>

#include "TransportFixture.h"
#include "platform/misc/Minimap.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/VehicleController.h"
#include "shared/SavedKeys.h"
#include "transport/CarParkInTruck.h"
#include "transport/Trailers.h"
#include "transport/truckRigidBodyController.h"

namespace transporttest {
namespace {

using namespace at;
using MT = CarTransportController::MissionType;
using GS = GameControllerNEW::GameState;

// The tests fill the mission table, start a level and check what the set-up has spawned, placed
// and handed to the player. Some effects are due at once; the delayed ones (decks, deck cars,
// rain) are looked at just before their time and again on it, counted from t0 read after the
// start. Two parameterized fixtures cover who drives first for each mission type and whether the
// port crane's pick cars ride on the trailer. A null object gives a null controller here, so an
// object that was not spawned can be reported by an assertion instead of being dereferenced.
VehicleController* controllerOf(GameObject* v) { return v ? v->getComponent<VehicleController>() : nullptr; }

// Compares by distance, because positions that pass through parent transforms pick up rounding. An
// offset of 0.0005 on one axis passes, 0.002 fails.
bool nearly(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-3f; }

class MissionSetup : public TransportScene {};

// The level 2 entry in front shows that the lookup goes by level number, not by position in the
// table. The player tells the two level 4 entries apart: unloading starts with car 1, an empty
// truck level with the truck.
TEST_F(MissionSetup, FirstOfTwoEntriesForALevelIsUsed) {
  missions->missions = {mission(2, MT::shipcarry), mission(4, MT::UnloadCarsFromTruck),
                        mission(4, MT::EmptyTruck)};
  startLevel(4);
  EXPECT_EQ(missions->activeLevelMission.type, MT::UnloadCarsFromTruck);
  EXPECT_EQ(missions->CurrentMissionType, MT::UnloadCarsFromTruck);
  EXPECT_EQ(GameControllerNEW::playerRef.get(), car(1));
}

TEST_F(MissionSetup, MissingLevelLogsAndSpawnsNothing) {
  missions->missions = {mission(1, MT::EmptyTruck), mission(2, MT::LoadCarsInTruck)};
  // Counting every object in the engine also catches a stray spawn that none of the mission
  // controller's own fields would reveal.
  const size_t before = engine.allObjects().size();
  startLevel(9);
  EXPECT_TRUE(logs.containsError("Active level mission data not found."));
  EXPECT_TRUE(missions->instantiatedCars.empty());
  EXPECT_FALSE(missions->playerTruck);
  EXPECT_EQ(engine.allObjects().size(), before);
  EXPECT_EQ(missions->CurrentMissionType, MT::EmptyTruck);
  // The level controller still runs its opening.
  EXPECT_EQ(level->currentState, GS::isObjective);
}

TEST_F(MissionSetup, SpawnsCarsAndChosenTruckAndPlacesTheCameras) {
  // Both choices are stored before the level starts, since the truck is spawned during the start.
  // Index 1 has to lead to the truck HeavyTruck and to Trailer1.
  engine.prefs().setInt(keys::SelectedTruck, 1);
  engine.prefs().setInt(keys::SelectedTrailer, 1);
  auto m = mission(1, MT::EmptyTruck);
  missions->missions = {m};
  startLevel(1);

  ASSERT_EQ(missions->instantiatedCars.size(), 2u);
  EXPECT_TRUE(nearly(car(1)->transform().position(), Vec3(6, 0, 0)));
  EXPECT_LT(angleBetween(car(1)->transform().rotation(), quatFromEuler(Vec3(0, 180, 0))), 0.1f);
  EXPECT_TRUE(car(0)->activeSelf());
  EXPECT_FALSE(car(1)->activeSelf());
  ASSERT_TRUE(truck());
  // rfind with position 0 can match only at the start, so this is a prefix test. It leaves room
  // for a suffix on the name of the spawned copy.
  EXPECT_EQ(truck()->name().rfind("HeavyTruck", 0), 0u) << truck()->name();
  EXPECT_TRUE(nearly(truck()->transform().position(), Vec3(40, 0, 20)));
  ASSERT_TRUE(missions->myActiveTrailer);
  EXPECT_EQ(missions->myActiveTrailer->name(), "Trailer1");
  EXPECT_TRUE(missions->myActiveTrailer->activeSelf());
  // The three cameras are paired with their spots, so a swapped pair fails under the name of the
  // camera concerned.
  for (auto [placed, spot] :
       {std::pair{initialCamera, m.InitialCameraPos.get()}, std::pair{finalCamera, m.FinalCameraPos.get()},
        std::pair{finalCutScene, m.FinalCutScenePos.get()}}) {
    EXPECT_TRUE(nearly(placed->transform().position(), spot->transform().position())) << placed->name();
    EXPECT_LT(angleBetween(placed->transform().rotation(), spot->transform().rotation()), 0.1f)
        << placed->name();
  }
}

TEST_F(MissionSetup, LevelWithoutTruckSpawnStopsAfterTheCameras) {
  auto m = mission(1, MT::LoadCarsInTruck);
  // The missing spawn point splits the set-up in two. Cars and cameras come before the truck and
  // are still done; the hand-over and the first instruction come after it and must not happen.
  m.TruckSpawn.reset();
  missions->missions = {m};
  startLevel(1);
  EXPECT_EQ(missions->instantiatedCars.size(), 2u);
  EXPECT_FALSE(missions->playerTruck);
  EXPECT_TRUE(nearly(initialCamera->transform().position(), m.InitialCameraPos->transform().position()));
  EXPECT_FALSE(GameControllerNEW::playerRef);
  EXPECT_EQ(typed(), "");
}

// Who drives first, the time of day, and that the first instruction is being typed.
struct StartCase {
  MT type;
  // Objects are named by text because the cars and the truck do not exist yet when the parameter
  // table is built.
  const char* player;  // "truck", "car0", "car1", "ship", "crane"
  const char* sky;     // empty: the scene keeps the sky its author set
};

class MissionStart : public TransportScene, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MissionStart, PlayerTimeOfDayAndFirstInstruction) {
  const StartCase& c = GetParam();
  missions->missions = {mission(5, c.type)};
  startLevel(5);
  const std::string who = c.player;
  // Resolved only after startLevel, which spawns the truck and the cars. The last branch takes
  // whatever the four names before it do not match, so a misspelt name would be read as the crane.
  GameObject* expected = who == "truck"  ? truck()
                         : who == "car0" ? car(0)
                         : who == "car1" ? car(1)
                         : who == "ship" ? ship
                                         : mobileCrane;
  EXPECT_EQ(GameControllerNEW::playerRef.get(), expected);
  EXPECT_EQ(sky(), c.sky);
  EXPECT_EQ(missions->CurrentMissionType, c.type);
  EXPECT_EQ(level->currentState, GS::readingInstrucion);
  EXPECT_TRUE(instructionsPanel->activeSelf());
  // The message has 18 letters at 0.07 s each, 1.26 s in all; the extra 0.05 s leaves room for the
  // last frame.
  runFor(engine, 0.07 * 18 + 0.05);
  EXPECT_EQ(typed(), "Park the first car");
}

// A new mission type needs a row of its own here to be covered.
INSTANTIATE_TEST_SUITE_P(EveryType, MissionStart,
                         ::testing::Values(StartCase{MT::EmptyTruck, "truck", "Day"},
                                           StartCase{MT::LoadCarsInTruck, "car0", "Evening"},
                                           StartCase{MT::TransportLoadedCars, "truck", "Day"},
                                           StartCase{MT::UnloadCarsFromTruck, "car1", "Day"},
                                           StartCase{MT::Craneloading, "truck", "Day"},
                                           StartCase{MT::shipcarry, "ship", "Night"},
                                           StartCase{MT::MobileCrane, "crane", ""}),
                         [](const auto& test) {
                           // The enum name becomes the test name, so a failure shows the type, not
                           // an index. It has to be unique within the suite, which one row per
                           // type ensures.
                           return atEnumInfo(test.param.type).nameOf(static_cast<int>(test.param.type));
                         });

TEST_F(MissionSetup, EmptyTruckIsHandedOverWithoutDriverControlUntilTheSkip) {
  missions->missions = {mission(1, MT::EmptyTruck)};
  startLevel(1);
  auto* vc = controllerOf(truck());
  ASSERT_TRUE(vc);
  EXPECT_TRUE(vc->enabled());
  // The controller is enabled but takes no driver input yet: the two switches are separate, and
  // the skip turns on the second.
  EXPECT_FALSE(vc->canControl);
  EXPECT_TRUE(truck()->getComponent<MinimapMarker>()->enabled());
  EXPECT_TRUE(truck()->getComponent<VehicleCameraConfig>()->enabled());
  EXPECT_EQ(camera->playerCar.get(), vc);
  level->SkipPressed();
  EXPECT_TRUE(vc->canControl);
}

TEST_F(MissionSetup, LoadingLevelDrivesCarZeroAndOpensTheUpperDeckAfterOneSecond) {
  missions->missions = {mission(1, MT::LoadCarsInTruck)};
  startLevel(1);
  const double t0 = engine.time().time;
  auto* vc = controllerOf(car(0));
  EXPECT_TRUE(vc->enabled());
  // Unlike the truck in the empty truck level, car 0 can be driven straight away, without waiting
  // for the skip.
  EXPECT_TRUE(vc->canControl);
  EXPECT_EQ(camera->playerCar.get(), vc);
  EXPECT_TRUE(car(0)->getComponent<VehicleCameraConfig>()->enabled());
  EXPECT_TRUE(car(0)->getComponent<MinimapMarker>()->enabled());
  EXPECT_FALSE(car(1)->activeSelf());
  EXPECT_TRUE(truck()->getComponent<Rigidbody>()->isKinematic);
  EXPECT_TRUE(truck()->getComponentInChildren<Trailers>()->getComponent<BoxCollider>()->enabled());

  // The deck flag and the first parking stop change in the same step, one second in. Only stop 0
  // shows; stop 1 stays hidden because the second car's turn has not come.
  runUntil(engine, t0 + 0.95);
  EXPECT_FALSE(deckAnimator()->getBool("OpenTop"));
  EXPECT_FALSE(parkingStop(0)->activeSelf());
  runUntil(engine, t0 + 1.0);
  EXPECT_TRUE(deckAnimator()->getBool("OpenTop"));
  EXPECT_TRUE(parkingStop(0)->activeSelf());
  EXPECT_FALSE(parkingStop(1)->activeSelf());
}

TEST_F(MissionSetup, LoadedTruckShowsTheDeckCarsAtHalfASecondAndRainAtFifteen) {
  missions->missions = {mission(1, MT::TransportLoadedCars)};
  startLevel(1);
  const double t0 = engine.time().time;
  EXPECT_FALSE(controllerOf(truck())->canControl);
  runUntil(engine, t0 + 0.45);
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(deckCar(i)->activeSelf()) << i;
  runUntil(engine, t0 + 0.5);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(deckCar(i)->activeSelf()) << i;
  runUntil(engine, t0 + 14.95);
  // The rain is observed through its log line, which is written at error level, hence
  // containsError.
  EXPECT_FALSE(logs.containsError("start rain"));
  runUntil(engine, t0 + 15.0);
  EXPECT_TRUE(logs.containsError("start rain"));
}

TEST_F(MissionSetup, UnloadingLevelPutsBothCarsOnTheDecksAndOpensTheLowerDeck) {
  missions->missions = {mission(1, MT::UnloadCarsFromTruck)};
  startLevel(1);
  const double t0 = engine.time().time;
  EXPECT_TRUE(car(0)->activeSelf());
  EXPECT_TRUE(car(1)->activeSelf());
  auto* truckVc = controllerOf(truck());
  EXPECT_TRUE(truckVc->enabled());
  EXPECT_FALSE(truckVc->canControl);
  // The truck is only a platform for the cars here: its controller is on, but the engine is off,
  // the driver has no control and the body is kinematic.
  EXPECT_FALSE(truckVc->engineRunning());
  EXPECT_TRUE(truck()->getComponent<Rigidbody>()->isKinematic);
  EXPECT_TRUE(controllerOf(car(1))->canControl);
  EXPECT_EQ(camera->playerCar.get(), controllerOf(car(1)));

  runUntil(engine, t0 + 0.45);
  EXPECT_FALSE(deckAnimator()->getBool("OpenBottom"));
  runUntil(engine, t0 + 0.5);
  // The move to the decks happens in the delayed step, so the positions are compared at 0.5 s and
  // not right after the start.
  EXPECT_TRUE(nearly(car(0)->transform().position(), deckCar(0)->transform().position()));
  EXPECT_TRUE(nearly(car(1)->transform().position(), deckCar(1)->transform().position()));
  for (size_t i : {0u, 1u}) {
    auto* vc = controllerOf(car(i));
    EXPECT_EQ(vc->engineTorque, 500.0f);
    EXPECT_EQ(vc->topSpeed, 100.0f);
    EXPECT_EQ(car(i)->getComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
  }
  // Neither car has constraints left, so the kinematic flag alone holds car 0 on its deck while
  // car 1 is free to drive off.
  EXPECT_TRUE(car(0)->getComponent<Rigidbody>()->isKinematic);
  EXPECT_FALSE(car(1)->getComponent<Rigidbody>()->isKinematic);
  EXPECT_TRUE(missions->trailerDeck()->getComponent<Rigidbody>()->isKinematic);
  EXPECT_TRUE(deckAnimator()->getBool("OpenBottom"));
}

TEST_F(MissionSetup, UnloadingLevelWithOneCarIsRefusedWithALogLine) {
  auto m = mission(1, MT::UnloadCarsFromTruck);
  // Leaves only index 0, so car 1 is the one reported. The run of 0.6 s goes past the 0.5 s step
  // that does the placing, and the lower deck has to stay shut after the refusal.
  m.TransportCars.resize(1);
  missions->missions = {m};
  startLevel(1);
  runFor(engine, 0.6);
  EXPECT_TRUE(
      logs.containsError("CarTransportController: placing the cars on the decks failed: car 1 is missing"));
  EXPECT_FALSE(deckAnimator()->getBool("OpenBottom"));
}

TEST_F(MissionSetup, PortCraneLevelHidesTheDrivingControlsAndShowsTheCrane) {
  missions->missions = {mission(3, MT::Craneloading)};
  startLevel(3);
  EXPECT_FALSE(carControls->activeSelf());
  EXPECT_FALSE(initialCamera->activeSelf());
  EXPECT_TRUE(craneSet->activeSelf());
  // The truck is still the player object at this level, as the EveryType suite checks, but its
  // driving controller is off.
  EXPECT_FALSE(controllerOf(truck())->enabled());
}

TEST_F(MissionSetup, ShipLevelHidesTheTruckAndPutsTheShipOnItsSpawnAtNightWithRainAfterTen) {
  auto m = mission(1, MT::shipcarry);
  missions->missions = {m};
  startLevel(1);
  const double t0 = engine.time().time;
  // The truck is spawned all the same and then hidden; its spawn point serves the ship, position
  // and rotation alike.
  EXPECT_FALSE(truck()->activeSelf());
  EXPECT_TRUE(ship->activeSelf());
  EXPECT_TRUE(nearly(ship->transform().position(), m.TruckSpawn->transform().position()));
  EXPECT_LT(angleBetween(ship->transform().rotation(), m.TruckSpawn->transform().rotation()), 0.1f);
  EXPECT_TRUE(controllerOf(ship)->enabled());
  EXPECT_EQ(camera->playerCar.get(), controllerOf(ship));
  EXPECT_TRUE(ship->getComponent<MinimapMarker>()->enabled());
  runUntil(engine, t0 + 9.95);
  EXPECT_FALSE(logs.containsError("start rain"));
  runUntil(engine, t0 + 10.0);
  EXPECT_TRUE(logs.containsError("start rain"));
}

TEST_F(MissionSetup, MobileCraneLevelStagesTheCraneAndHandsItOver) {
  auto m = mission(6, MT::MobileCrane);
  m.mobielCraneData = {
      {&pose("CraneStart", Vec3(-20, 0, 5), 45), &pose("PickHere", Vec3(-30, 0, 8)), nullptr}};
  missions->missions = {m};
  startLevel(6);
  // The drop point below is compared with a deck car's position, so the truck carrying it is
  // frozen on all axes.
  EXPECT_EQ(truck()->getComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
  EXPECT_TRUE(mobileCrane->activeSelf());
  EXPECT_TRUE(mobileCraneSet->activeSelf());
  EXPECT_TRUE(initialCamera->activeSelf());
  EXPECT_TRUE(nearly(mobileCrane->transform().position(), Vec3(-20, 0, 5)));
  EXPECT_TRUE(nearly(missions->mobileCranePick->transform().position(), Vec3(-30, 0, 8)));
  // The crane sets its car down on the upper deck.
  EXPECT_TRUE(nearly(missions->mobileCraneDrop->transform().position(), deckCar(0)->transform().position()));
  EXPECT_TRUE(controllerOf(mobileCrane)->enabled());
  EXPECT_EQ(camera->playerCar.get(), controllerOf(mobileCrane));
  EXPECT_TRUE(mobileCrane->getComponent<MinimapMarker>()->enabled());
  // The scene has no mobile crane controller: one line, no crash.
  EXPECT_TRUE(logs.contains("there is no mobile crane in this scene"));
}

TEST_F(MissionSetup, InstructionOfThirteenLettersIsCompleteAtNinetyOneHundredths) {
  missions->missions = {mission(1, MT::EmptyTruck)};
  startLevel(1);
  const std::string message = "Drive to park";
  ASSERT_EQ(message.size(), 13u);
  // Ends the typing that startLevel began; otherwise two sequences would write to the same text.
  missions->stopAllSequences();
  const double t0 = engine.time().time;
  engine.call(*missions, "showIns", Value(message));
  EXPECT_EQ(typed(), "");
  EXPECT_TRUE(instructionsPanel->activeSelf());
  // Spaces count as letters: after 6 * 0.07 = 0.42 s the sixth character, the blank behind
  // "Drive", is there.
  runUntil(engine, t0 + 0.07 * 6);
  EXPECT_EQ(typed(), "Drive ");
  // The twelfth letter came at 0.84 s and the thirteenth is due at 13 * 0.07 = 0.91 s, so one is
  // still missing.
  runUntil(engine, t0 + 0.90);
  EXPECT_EQ(typed(), "Drive to par");
  runUntil(engine, t0 + 0.91);
  EXPECT_EQ(typed(), message);
}

// Staging of the port crane: the pick cars ride on the trailer, except in
// level 8 where they wait on fixed spots.
struct StagingCase {
  int level;
  bool ridesOnTrailer;
};

class CraneStaging : public TransportScene, public ::testing::WithParamInterface<StagingCase> {};

TEST_P(CraneStaging, PickCarsFollowTheTrailerOutsideLevelEight) {
  const StagingCase& c = GetParam();
  auto m = mission(c.level, MT::Craneloading);
  // Every spot has its own x, so a mix-up between two of them cannot pass as a match.
  CarTransportController::CraneTransformInfo info;
  info.CarPick1 = &pose("P1", Vec3(1, 0, 100));
  info.CarPick2 = &pose("P2", Vec3(2, 0, 100));
  info.CarDrop1 = &pose("D1", Vec3(3, 0, 200));
  info.CarDrop2 = &pose("D2", Vec3(4, 0, 200));
  info.TrigPos1 = &pose("T1", Vec3(5, 0, 200));
  info.TrigPos2 = &pose("T2", Vec3(6, 0, 200));
  info.ShipPos = &pose("S", Vec3(7, 0, 300), 90);
  info.CranePos = &pose("C", Vec3(8, 0, 250), 180);
  m.CraneData = {info};
  missions->missions = {m};
  startLevel(c.level);

  EXPECT_TRUE(nearly(missions->carToDrop1->transform().position(), Vec3(3, 0, 200)));
  EXPECT_TRUE(nearly(missions->dropTrig2->transform().position(), Vec3(6, 0, 200)));
  EXPECT_TRUE(nearly(missions->dummyShip->transform().position(), Vec3(7, 0, 300)));
  EXPECT_LT(angleBetween(missions->staticCrane->transform().rotation(), quatFromEuler(Vec3(0, 180, 0))),
            0.1f);
  if (c.ridesOnTrailer) {
    EXPECT_TRUE(nearly(missions->carToPick1->transform().position(), deckCar(0)->transform().position()));
    // The second pick car takes deck place 2, not 1, and is scaled to 0.7 there.
    EXPECT_TRUE(nearly(missions->carToPick2->transform().position(), deckCar(2)->transform().position()));
    EXPECT_TRUE(nearly(missions->carToPick2->transform().localScale(), Vec3(0.7f)));
  } else {
    EXPECT_TRUE(nearly(missions->carToPick1->transform().position(), Vec3(1, 0, 100)));
    EXPECT_TRUE(nearly(missions->carToPick2->transform().position(), Vec3(2, 0, 100)));
  }

  const Vec3 pick1 = missions->carToPick1->transform().position();
  const Vec3 pick2 = missions->carToPick2->transform().position();
  // No frame runs between the move and the checks, so the pick cars can follow only by being
  // attached to the truck's transforms. A car that was merely placed on the deck would stay behind
  // by 30 units.
  truck()->transform().setPosition(truck()->transform().position() + Vec3(0, 0, 30));
  const Vec3 moved = c.ridesOnTrailer ? Vec3(0, 0, 30) : Vec3(0);
  EXPECT_TRUE(nearly(missions->carToPick1->transform().position(), pick1 + moved));
  EXPECT_TRUE(nearly(missions->carToPick2->transform().position(), pick2 + moved));
}

// Level 3 stands for the ordinary case and level 8 for the exception.
INSTANTIATE_TEST_SUITE_P(Levels, CraneStaging,
                         ::testing::Values(StagingCase{3, true}, StagingCase{8, false}));

}  // namespace
}  // namespace transporttest
