// The vehicle switcher: loading, carrying and unloading levels, the car wash,
// extra cars, engine restarts and the instruction panels.
#include <vector>

#include "menu/mainMenuController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/CameraMounts.h"
#include "support/SwitchingScene.h"
#include "transport/ChangePlayerVehicle.h"

namespace at::test {
namespace {

using Status = ChangePlayerVehicle::GameStatus;
using State = GameControllerNEW::GameState;

// Supplies what a switcher is wired to: two instruction panels with a text child each, a truck,
// three numbered markers and the truck's own marker object, all but the truck hidden. A test
// usually calls lineUp and then make, which copies the fixture's pointers into the component and
// runs its first frame.
class Switcher : public SwitchingTest {
 protected:
  Switcher() {
    primary = &object("Primary");
    primaryText = &object("Text", {}, primary).addComponent<Text>();
    primary->setActive(false);
    secondary = &object("Secondary");
    secondaryText = &object("Text", {}, secondary).addComponent<Text>();
    secondary->setActive(false);
    truck = &spawn("switching/truck", "Truck", {0, 0.3f, 0});
    // Kinematic from the outset, so physics does not move the truck before a test or the switcher
    // releases it.
    body(*truck).isKinematic = true;
    for (int i = 0; i < 3; ++i) markers.push_back(&object("Marker" + std::to_string(i)));
    for (auto* m : markers) m->setActive(false);
    truckMarkers = &object("TruckMarkers");
    truckMarkers->setActive(false);
  }

  // Three cars in a row; car 0 is authored drivable, the others parked and hidden.
  void lineUp(int count = 3) {
    // The cars stand 6 m apart at x = -6, 0 and 6 for indices 0, 1 and 2, all at z = -30.
    for (int i = 0; i < count; ++i) {
      GameObject& car = spawn("switching/car", "Car" + std::to_string(i),
                              {-6.0f + 6.0f * static_cast<float>(i), 0.2f, -30});
      if (i == 0) {
        car.setTag("Player");
      } else {
        body(car).isKinematic = true;
        car.setActive(false);
      }
      cars.push_back(&car);
    }
  }

  // Call lineUp first, since the cars are copied into the component here. The configure step runs
  // after the default wiring, so it can replace any of it, and before the first frame, so the mode
  // it picks is in place when the switcher starts. It is a plain function pointer, which means the
  // lambdas passed in cannot capture.
  ChangePlayerVehicle& make(void (*configure)(ChangePlayerVehicle&)) {
    auto& go = object("Switcher");
    go.addComponent<AudioSource>();
    auto& s = go.addComponent<ChangePlayerVehicle>();
    for (auto* c : cars) s.Cars.emplace_back(c);
    s.TransporterTruck = truck;
    s.CamObject = &camera->gameObject();
    for (auto* m : markers) s.checkPointsBeforeForLoading.emplace_back(m);
    s.truckCheckpoints = truckMarkers;
    s.instructionPanelPrimary = primary;
    s.instructionTextPrimary = primaryText;
    s.instructionPanelSecondry = secondary;
    s.instructionTextSecondry = secondaryText;
    s.instructionString = {"Park it", "Drive off"};
    s.carHornClip = "horn";
    s.truckHornClip = "truck_horn";
    configure(s);
    frames(1);  // start
    return s;
  }

  // What a deck spot does when a car has stood in it for 5 s.
  void park(ChangePlayerVehicle& s) {
    // The flag is raised by hand before the switch is requested; tests then check that the
    // hand-over has lowered it again, ready for the next car.
    s.singleCall = true;
    s.changeTargrtVehicle();
  }

  // A car counts as drivable when all of this holds at once: tag, controller, physics, collider
  // and camera settings. One missed part of a hand-over is enough to fail it.
  static bool drivable(GameObject& car) {
    return car.compareTag("Player") && vc(car).enabled() && !body(car).isKinematic && body(car).useGravity &&
           car.getComponent<Collider>()->enabled() && car.getComponent<VehicleCameraConfig>()->enabled();
  }
  // Says nothing about the collider or about whether the object is active, because parked cars
  // differ there: a washed car is hidden, while a parked extra car still collides.
  static bool parked(GameObject& car) {
    return car.compareTag("Untagged") && !vc(car).enabled() && body(car).isKinematic &&
           !body(car).useGravity && body(car).interpolation == RigidbodyInterpolation::None;
  }

  // The engine owns the objects; these pointers just observe them. The cars vector stays empty
  // until lineUp is called.
  GameObject* truck = nullptr;
  GameObject* primary = nullptr;
  GameObject* secondary = nullptr;
  Text* primaryText = nullptr;
  Text* secondaryText = nullptr;
  GameObject* truckMarkers = nullptr;
  std::vector<GameObject*> cars;
  std::vector<GameObject*> markers;
};

// After the last car either the truck is handed over (loading and carrying)
// or the level is cleared (loading only).
class LoadingLevel : public Switcher, public ::testing::WithParamInterface<bool> {};

// Both modes share the same path through the three cars and part ways at the fourth step, after
// the last car is parked. The parameter is true for loading and carrying.
TEST_P(LoadingLevel, HandsOverEachCarThenTheTruckOrTheClear) {
  const bool carry = GetParam();
  lineUp();
  // The unary plus turns each lambda into a plain function pointer, so both branches of the
  // conditional have the one type that make accepts.
  ChangePlayerVehicle& s = make(carry ? +[](ChangePlayerVehicle& c) { c.loadAndCarry = true; }
                                      : +[](ChangePlayerVehicle& c) { c.loadOnly = true; });
  EXPECT_EQ(ChangePlayerVehicle::instance.get(), &s);
  EXPECT_EQ(s.currentGameStatus, Status::loadingCars);
  EXPECT_EQ(s.currentVehicle.get(), cars[0]);
  EXPECT_EQ(GameControllerNEW::playerRef.get(), cars[0]);
  EXPECT_EQ(camera->playerCar.get(), &vc(*cars[0]));
  EXPECT_TRUE(markers[0]->activeSelf());
  EXPECT_FALSE(vc(*truck).enabled()) << "the truck stands by while the cars are driven";

  // Each pass parks car next - 1 and expects car next in hand. The 8 s wait outlasts the timed
  // effects of the previous hand-over that other tests here measure: the engine restart at 3 s and
  // the closing of the secondary panel at 7 s.
  for (int next = 1; next < 3; ++next) {
    seconds(8);
    park(s);
    EXPECT_EQ(s.carCounter, next);
    const auto n = static_cast<std::size_t>(next);
    EXPECT_TRUE(parked(*cars[n - 1]));
    EXPECT_TRUE(cars[n]->activeSelf());
    EXPECT_TRUE(drivable(*cars[n]));
    EXPECT_EQ(s.currentVehicle.get(), cars[n]);
    EXPECT_EQ(GameControllerNEW::playerRef.get(), cars[n]);
    EXPECT_EQ(camera->playerCar.get(), &vc(*cars[n]));
    EXPECT_TRUE(markers[n]->activeSelf());
    EXPECT_EQ(s.hornClip, AudioClip("horn"));
    EXPECT_FALSE(s.singleCall);
  }
  EXPECT_FALSE(levelCleared());

  seconds(8);
  park(s);
  // The counter stays on the last car's index instead of moving past the end of the list, in both
  // modes.
  EXPECT_EQ(s.carCounter, 2);
  EXPECT_TRUE(parked(*cars[2]));
  EXPECT_TRUE(vc(*truck).enabled());
  EXPECT_FALSE(s.singleCall);
  if (carry) {
    EXPECT_FALSE(levelCleared());
    EXPECT_EQ(s.currentGameStatus, Status::carryingCars);
    EXPECT_EQ(s.currentVehicle.get(), truck);
    EXPECT_EQ(GameControllerNEW::playerRef.get(), truck);
    EXPECT_TRUE(truck->compareTag("Player"));
    EXPECT_EQ(s.hornClip, AudioClip("truck_horn"));
    EXPECT_TRUE(truckMarkers->activeSelf());
    // Instruction 1, typed on the main panel.
    seconds(1.05);
    // The panel opens about one second after the hand-over, so at 1.05 s it is up and the text is
    // still being typed.
    EXPECT_TRUE(primary->activeSelf());
    EXPECT_EQ(game->currentState, State::readingInstrucion);
    EXPECT_FALSE(vc(*truck).canControl) << "no driving while the instruction is read";
    // "Drive off" has 9 characters at 0.07 s each, 0.63 s in all; the extra 0.1 s is margin.
    seconds(0.07 * 9 + 0.1);
    EXPECT_EQ(primaryText->text, "Drive off");
    s.disableInstructionPanel();
    EXPECT_FALSE(primary->activeSelf());
    EXPECT_TRUE(vc(*truck).canControl);
    EXPECT_EQ(game->currentState, State::isGamePlay);
  } else {
    // With loading only, the truck's controller is switched on as well, but the truck does not
    // become the current vehicle: the status and the last car stay as they were.
    EXPECT_TRUE(levelCleared());
    EXPECT_EQ(s.currentGameStatus, Status::loadingCars);
    EXPECT_EQ(s.currentVehicle.get(), cars[2]);
  }
}

// The name function labels the two results by mode instead of by parameter index.
INSTANTIATE_TEST_SUITE_P(Switching, LoadingLevel, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "LoadAndCarry" : "LoadOnly"; });

// The waits of 2.9 s and then 0.2 s bracket the restart, which must fall between 2.9 and 3.1 s
// after each hand-over. The truck is the fourth vehicle in the loop because this mode hands it
// over after the last car.
TEST_F(Switcher, EachHandOverRestartsTheNewVehiclesEngineThreeSecondsLater) {
  lineUp();
  ChangePlayerVehicle& s = make([](ChangePlayerVehicle& c) { c.loadAndCarry = true; });
  for (GameObject* next : {cars[0], cars[1], cars[2], truck}) {
    // The first car is already in hand once make has run its frame, so there is nothing to park
    // before it.
    if (next != cars[0]) {
      seconds(8);
      park(s);
    }
    ASSERT_EQ(s.currentVehicle.get(), next);
    EXPECT_FALSE(vc(*next).engineRunning()) << next->name();
    seconds(2.9);
    EXPECT_FALSE(vc(*next).engineRunning()) << next->name();
    seconds(0.2);
    EXPECT_TRUE(vc(*next).engineRunning()) << next->name();
  }
}

// Times after the hand-over add up as 0.9, 1.1, 2.1, 6.9 and 7.1 s. The panel must therefore open
// between the first two and close between the last two, with the car under control at the moments
// checked.
TEST_F(Switcher, TheSecondaryInstructionLeavesTheCarDrivableAndClosesAfterSevenSeconds) {
  lineUp();
  ChangePlayerVehicle& s = make([](ChangePlayerVehicle& c) { c.loadOnly = true; });
  // The opening text "Park it" needs 1 s of delay and 7 times 0.07 s of typing, 1.49 s in all, so
  // it is complete before being dismissed.
  seconds(1.5);
  s.disableInstructionPanel();  // the opening's instruction is read
  seconds(1);
  park(s);
  GameObject& car = *cars[1];
  // The hand-over selects the secondary panel at once, although it is not shown until a second
  // later.
  EXPECT_EQ(s.selectInstructionPanel.get(), secondary);
  EXPECT_TRUE(vc(car).canControl);
  seconds(0.9);
  EXPECT_FALSE(secondary->activeSelf());
  seconds(0.2);
  EXPECT_TRUE(secondary->activeSelf());
  EXPECT_FALSE(primary->activeSelf());
  EXPECT_TRUE(vc(car).canControl);
  seconds(1);
  EXPECT_EQ(secondaryText->text, "Park it");
  seconds(4.8);  // 6.9 s after the hand-over
  EXPECT_TRUE(secondary->activeSelf());
  EXPECT_TRUE(vc(car).canControl);
  seconds(0.2);
  EXPECT_FALSE(secondary->activeSelf());
  EXPECT_TRUE(vc(car).canControl);
  EXPECT_EQ(game->currentState, State::isGamePlay);
  EXPECT_EQ(s.selectInstructionPanel.get(), primary) << "the main panel is in use again";
}

TEST_F(Switcher, TheFirstInstructionIsTypedOneCharacterAtATime) {
  lineUp(1);
  ChangePlayerVehicle& s = make([](ChangePlayerVehicle& c) {
    c.loadOnly = true;
    c.instructionString = {"Ça va"};  // a two-byte character is typed whole
  });
  // Control is withheld from the start, before the panel has opened.
  EXPECT_FALSE(vc(*cars[0]).canControl);
  // Typing begins after 1 s. Two and a half intervals of 0.07 s later two characters are out, and
  // the half interval keeps the check clear of a step's edge.
  seconds(1.0 + 0.07 * 2.5);
  EXPECT_EQ(primaryText->text, "Ça");
  // This brings the total to 5.5 intervals, enough for all five characters. Counted in bytes the
  // text would have six, so the checks also tell characters from bytes.
  seconds(0.07 * 3);
  EXPECT_EQ(primaryText->text, "Ça va");
  EXPECT_EQ(game->currentState, State::readingInstrucion);
  s.disableInstructionPanel();
  EXPECT_TRUE(vc(*cars[0]).canControl);
}

// Two texts are set up, so index 7 has none. The panel still opens, but nothing is typed and the
// text component keeps what it held before.
TEST_F(Switcher, AnInstructionIndexOutsideTheTextsShowsAnEmptyPanel) {
  lineUp(1);
  ChangePlayerVehicle& s = make([](ChangePlayerVehicle& c) { c.loadOnly = true; });
  seconds(1.6);
  s.disableInstructionPanel();
  // A marker value: if the bad index cleared or replaced the text, the last check would show it.
  primaryText->setText("old");
  s.showMessageOnExternalEvent(7);
  seconds(1.5);
  EXPECT_TRUE(primary->activeSelf());
  EXPECT_EQ(primaryText->text, "old");
}

// The calls follow each other with no time between them, so the hand-over through the car wash has
// to be complete when the call returns.
TEST_F(Switcher, TheCarWashHandsOverTheNextCarAndClearsAfterTheLast) {
  lineUp();
  ChangePlayerVehicle& s = make([](ChangePlayerVehicle& c) { c.loadOnly = true; });
  s.changeTargrtVehicleCarWash();
  EXPECT_FALSE(cars[0]->activeSelf()) << "the washed car leaves";
  EXPECT_TRUE(parked(*cars[0]));
  EXPECT_TRUE(drivable(*cars[1]));
  EXPECT_EQ(s.currentVehicle.get(), cars[1]);
  s.changeTargrtVehicleCarWash();
  EXPECT_EQ(s.currentVehicle.get(), cars[2]);
  EXPECT_FALSE(levelCleared());
  // With no car left to hand out, the third call clears the level. The counter stays at index 2
  // and, unlike the earlier cars, this one is not hidden.
  s.changeTargrtVehicleCarWash();
  EXPECT_TRUE(levelCleared());
  EXPECT_EQ(s.carCounter, 2);
  EXPECT_TRUE(cars[2]->activeSelf()) << "the last car stays";
}

// Starting the level is enough here: no car is driven or parked first, and the single frame run by
// make leaves the truck in hand.
TEST_F(Switcher, CarryingLevelParksTheCarsAndHandsOverTheTruck) {
  lineUp(2);
  ChangePlayerVehicle& s = make([](ChangePlayerVehicle& c) { c.carryAndUnload = true; });
  EXPECT_EQ(s.currentGameStatus, Status::carryingCars);
  EXPECT_TRUE(parked(*cars[0]));
  EXPECT_TRUE(parked(*cars[1]));
  EXPECT_EQ(s.currentVehicle.get(), truck);
  EXPECT_EQ(GameControllerNEW::playerRef.get(), truck);
  EXPECT_TRUE(vc(*truck).enabled());
  EXPECT_TRUE(truckMarkers->activeSelf());
  EXPECT_EQ(s.hornClip, AudioClip("truck_horn"));
  // The truck is handed over while still kinematic; its release comes later, by a timer.
  EXPECT_TRUE(body(*truck).isKinematic);
  seconds(0.25);
  EXPECT_FALSE(body(*truck).isKinematic) << "released 0.2 s into the level";
}

// Loading levels may spawn the truck chosen in the garage during this run;
// it stands by (switched off) while the cars are driven.
struct SpawnCase {
  const char* name;
  bool carry;
  // Index into TransporterTrucks, where the test puts a car template at 0 and the truck template
  // at 1.
  int menuChoice;
  // Whether a newly spawned truck is expected to take the place of the one already in the scene.
  bool spawns;
};

class GarageTruck : public Switcher, public ::testing::WithParamInterface<SpawnCase> {
 protected:
  // The choice is static and outlives the test, so it is put back to 0 for whatever runs next in
  // the same process.
  ~GarageTruck() override { mainMenuController::selectedTruck = 0; }
};

TEST_P(GarageTruck, TheMenusTruckChoiceIsSpawnedAndStandsBy) {
  const SpawnCase& c = GetParam();
  mainMenuController::selectedTruck = c.menuChoice;
  lineUp(1);
  GameObject& spot = object("TruckSpot", {20, 0.3f, 5});
  // The component is wired by hand because the setup depends on locals such as the spawn point and
  // the case, which the captureless function taken by make could not reach.
  auto& go = object("Switcher");
  auto& s = go.addComponent<ChangePlayerVehicle>();
  s.Cars.emplace_back(cars[0]);
  s.CamObject = &camera->gameObject();
  s.TransporterTruck = truck;
  s.TransporterTrucks = {templ("switching/car"), templ("switching/truck")};
  s.truckPoisiton = &spot;
  s.LoadCarsInTruck = true;
  (c.carry ? s.loadAndCarry : s.loadOnly) = true;
  frames(1);
  GameObject* standing = s.TransporterTruck.get();
  ASSERT_NE(standing, nullptr);
  if (c.spawns) {
    EXPECT_NE(standing, truck);
    EXPECT_EQ(standing->name(), "Truck");
    // x = 20 is the place of the spot object. The scene's own truck stands at x = 0, so the
    // position tells the two apart even though both are named "Truck".
    EXPECT_NEAR(standing->transform().position().x, 20, 1e-3);
  } else {
    EXPECT_EQ(standing, truck) << "a failed spawn keeps the scene's truck";
  }
  EXPECT_FALSE(vc(*standing).enabled()) << "never driven together with the car";
  seconds(8);
  park(s);
  EXPECT_TRUE(vc(*standing).enabled());
  // One car makes up the whole line-up, so a single parking ends it. The standing truck is
  // switched on in both modes, but it becomes the current vehicle when carrying follows and the
  // car stays current when it does not.
  EXPECT_EQ(s.currentVehicle.get(), c.carry ? standing : cars[0]);
}

// Choice 5 lies outside the two templates, which covers the fallback to the truck already in the
// scene.
INSTANTIATE_TEST_SUITE_P(Switching, GarageTruck,
                         ::testing::Values(SpawnCase{"LoadOnly", false, 1, true},
                                           SpawnCase{"LoadAndCarry", true, 1, true},
                                           SpawnCase{"NoSuchTruck", true, 5, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Unloading spawns a car on every deck slot marked in _ActiveCar and hands
// them out from the last to the first.
struct UnloadCase {
  const char* name;
  bool reverse;
  // Expected yaw of a spawned car in degrees: 180 normally, 0 when unloading in reverse.
  float spawnedYaw;
};

class Unloading : public Switcher, public ::testing::WithParamInterface<UnloadCase> {};

// Follows one unloading level from the delayed spawn to the clear. The gap in the slots shows that
// the car list is packed: slot 0 becomes Cars[0] and slot 2 becomes Cars[1], with no empty entry
// for slot 1.
TEST_P(Unloading, SlotsTrueFalseTrueHandOutSlotTwoFirst) {
  GameObject& spawnPoint = object("TruckSpot", {20, 0.3f, 0});
  auto truckTemplate = templ("switching/truck");
  auto carTemplate = templ("switching/car");
  const bool reverse = GetParam().reverse;
  auto& go = object("Switcher");
  auto& s = go.addComponent<ChangePlayerVehicle>();
  s.unloadOnly = true;
  s.assignValueOnceToCarCounter = true;
  s.isReverseUnloading = reverse;
  s.TransporterTrucks = {truckTemplate};
  s.truckPoisiton = &spawnPoint;
  s.CamObject = &camera->gameObject();
  s._ActiveCar = {true, false, true};
  s.instCars = {carTemplate, carTemplate, carTemplate};
  for (int i = 0; i < 3; ++i) s.checkPointsForUnloading.emplace_back(markers[static_cast<size_t>(i)]);
  s.carHornClip = "horn";
  frames(1);
  // One frame plus 0.25 s is still short of the 0.3 s delay; the next 0.1 s carries the level past
  // it.
  seconds(0.25);
  EXPECT_TRUE(s.Cars.empty()) << "nothing happens before 0.3 s";
  seconds(0.1);

  ASSERT_EQ(s.Cars.size(), 2u);
  GameObject* spawnedTruck = s.TransporterTruck.get();
  ASSERT_NE(spawnedTruck, nullptr);
  EXPECT_NE(spawnedTruck, truck);
  EXPECT_EQ(s.currentGameStatus, Status::unloadingCars);
  // While cars are unloaded the truck is kinematic, untagged and switched off, so it stands as a
  // fixed platform and is not taken for the player.
  EXPECT_TRUE(body(*spawnedTruck).isKinematic);
  EXPECT_TRUE(spawnedTruck->compareTag("Untagged"));
  EXPECT_FALSE(vc(*spawnedTruck).enabled());
  EXPECT_FALSE(s.assignValueOnceToCarCounter);

  Transform* stops = spawnedTruck->transform().find("Trailer");
  ASSERT_NE(stops, nullptr);
  const Vec3 slot0 = stops->find("Stop0")->position();
  const Vec3 slot2 = stops->find("Stop2")->position();
  GameObject& fromSlot0 = *s.Cars[0];
  GameObject& fromSlot2 = *s.Cars[1];
  EXPECT_NEAR(fromSlot0.transform().position().z, slot0.z, 1e-3);
  EXPECT_NEAR(fromSlot2.transform().position().z, slot2.z, 1e-3);
  // Cars are set down 0.7 m above the stop. The tolerance is wider here than for z, leaving room
  // for a little vertical movement after the spawn.
  EXPECT_NEAR(fromSlot2.transform().position().y, slot2.y + 0.7f, 0.05f);
  EXPECT_NEAR(wrapAngle(fromSlot2.transform().eulerAngles().y - GetParam().spawnedYaw), 0, 0.1f);

  // When unloading, the counter holds the number of cars left, not an index as in loading. A value
  // of 2 means Cars[1] and marker 1 are in use, 1 means Cars[0] and marker 0, and 0 means the
  // level is done.
  EXPECT_EQ(s.carCounter, 2);
  EXPECT_EQ(s.currentVehicle.get(), &fromSlot2);
  EXPECT_TRUE(drivable(fromSlot2));
  EXPECT_EQ(body(fromSlot2).interpolation, RigidbodyInterpolation::Interpolate);
  EXPECT_TRUE(parked(fromSlot0));
  EXPECT_TRUE(markers[1]->activeSelf());
  EXPECT_EQ(camera->cameraMode, DrivingCameraMode::TOP);

  // What the unloading area does after 5 s.
  s.deactivateLastCar();
  s.UnloadCars();
  // The two calls together bring the count from 2 to 1: the first car is parked and the one from
  // slot 0 takes its place.
  EXPECT_EQ(s.carCounter, 1);
  EXPECT_TRUE(parked(fromSlot2));
  EXPECT_EQ(s.currentVehicle.get(), &fromSlot0);
  EXPECT_TRUE(drivable(fromSlot0));
  EXPECT_TRUE(markers[0]->activeSelf());
  EXPECT_FALSE(levelCleared());

  // The same pair of calls for the last car leaves nothing to hand out, so the level clears
  // instead.
  s.deactivateLastCar();
  s.UnloadCars();
  EXPECT_EQ(s.carCounter, 0);
  EXPECT_TRUE(parked(fromSlot0));
  EXPECT_TRUE(levelCleared());
}

INSTANTIATE_TEST_SUITE_P(Switching, Unloading,
                         ::testing::Values(UnloadCase{"DeckFacing", false, 180},
                                           UnloadCase{"Reverse", true, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

// Extra cars are handed out from the back of their list, b and then a, and the truck takes over
// when none is left.
TEST_F(Switcher, UnloadingExtraCarsPreparesTheTruckOnlyOnTheFirstCall) {
  GameObject& a = spawn("switching/car", "ExtraA", {-6, 0.2f, -20});
  GameObject& b = spawn("switching/car", "ExtraB", {6, 0.2f, -20});
  lineUp(1);
  ChangePlayerVehicle& s = make([](ChangePlayerVehicle& c) { c.loadOnly = true; });
  s.extraCars = {&a, &b};
  for (int i = 0; i < 3; ++i) s.checkPointsForUnloading.emplace_back(markers[static_cast<size_t>(i)]);
  s.extraCarsCounter = 2;
  s.assignValueOnceToExtraCarCounter = true;
  // Tagged by hand so that the first call's change to "Untagged" can be seen.
  truck->setTag("Player");

  s.unloadExtraCars();
  EXPECT_EQ(s.currentGameStatus, Status::unloadingCars);
  EXPECT_EQ(s.carCounter, 1);
  EXPECT_TRUE(truck->compareTag("Untagged"));
  EXPECT_FALSE(s.assignValueOnceToExtraCarCounter);
  EXPECT_EQ(s.currentVehicle.get(), &b);
  EXPECT_TRUE(drivable(b));
  // The marker index is the line-up's size plus the extra car's index: 1 + 1 = 2 for b, and 1 + 0
  // = 1 for a further down.
  EXPECT_TRUE(markers[2]->activeSelf()) << "extra markers continue after the line-up";

  s.deactivateLastExtraCar();
  EXPECT_TRUE(parked(b));
  EXPECT_EQ(s.extraCarsCounter, 1);
  truck->setTag("Player");
  // The tag and this arbitrary count are planted between the calls. If the second call prepared
  // the truck again, it would overwrite both.
  s.carCounter = 5;
  s.unloadExtraCars();
  EXPECT_TRUE(truck->compareTag("Player")) << "the truck is prepared once";
  EXPECT_EQ(s.carCounter, 5);
  EXPECT_EQ(s.currentVehicle.get(), &a);
  EXPECT_TRUE(drivable(a));
  EXPECT_TRUE(markers[1]->activeSelf());

  s.deactivateLastExtraCar();
  EXPECT_EQ(s.extraCarsCounter, 0);
  EXPECT_EQ(s.currentVehicle.get(), truck);
  EXPECT_TRUE(vc(*truck).enabled());
}

// Loading goes through the extra cars from front to back, a and then b, with the counter rising;
// unloading them counts down from the back.
TEST_F(Switcher, LoadingExtraCarsAfterTheLineUpThenClears) {
  GameObject& a = spawn("switching/car", "ExtraA", {-6, 0.2f, -20});
  GameObject& b = spawn("switching/car", "ExtraB", {6, 0.2f, -20});
  a.setActive(false);
  b.setActive(false);
  lineUp(1);
  ChangePlayerVehicle& s = make([](ChangePlayerVehicle& c) { c.loadAndCarry = true; });
  // Set once the switcher has started, since the list is first needed when loadExtraCars is called
  // below.
  s.extraCars = {&a, &b};
  seconds(8);
  park(s);  // the only car is in: the truck takes over
  ASSERT_EQ(s.currentVehicle.get(), truck);

  s.loadExtraCars();
  EXPECT_EQ(s.currentGameStatus, Status::loadingCars);
  EXPECT_EQ(s.currentVehicle.get(), &a);
  EXPECT_TRUE(a.activeSelf());
  EXPECT_TRUE(drivable(a));
  // One car in the line-up plus extra index 0 gives marker 1; the second extra car gets marker 2.
  EXPECT_TRUE(markers[1]->activeSelf()) << "extra markers continue after the line-up";
  EXPECT_FALSE(vc(*truck).enabled());
  EXPECT_EQ(s.extraCarsCounter, 1);

  s.loadExtraCars();
  EXPECT_TRUE(parked(a));
  EXPECT_TRUE(a.getComponent<Collider>()->enabled()) << "a parked extra car still collides";
  EXPECT_EQ(s.currentVehicle.get(), &b);
  EXPECT_TRUE(drivable(b));
  EXPECT_TRUE(markers[2]->activeSelf());
  EXPECT_TRUE(b.transform().child(0)->gameObject().activeSelf());
  EXPECT_FALSE(levelCleared());

  // Both extra cars have been handed out, so a third call has none to give and clears the level.
  s.loadExtraCars();
  EXPECT_TRUE(levelCleared());
}

// Free roam needs neither a line-up nor a truck. The vehicles come from their own list, all of
// them active when spawned, and the start must hide every one but the chosen one.
TEST_F(Switcher, FreeRoamShowsOneVehicleAndTheOtherMarkersFiveSecondsLater) {
  std::vector<GameObject*> vehicles;
  std::vector<GameObject*> spots;
  for (int i = 0; i < 3; ++i) {
    vehicles.push_back(
        &spawn("switching/car", "Roam" + std::to_string(i), {8.0f * static_cast<float>(i), 0.2f, 20}));
    spots.push_back(&object("Spot" + std::to_string(i)));
  }
  auto& go = object("Switcher");
  auto& s = go.addComponent<ChangePlayerVehicle>();
  s.freeRoamMode = true;
  // Here the counter selects the vehicle to start with. The middle one is used so that there is a
  // vehicle to hide on either side of it.
  s.carCounter = 1;
  s.CamObject = &camera->gameObject();
  for (auto* v : vehicles) s.freeRoamVehicles.emplace_back(v);
  for (auto* m : spots) s.freeRoamCheckPoints.emplace_back(m);
  frames(1);
  EXPECT_FALSE(vehicles[0]->activeSelf());
  EXPECT_TRUE(vehicles[1]->activeSelf());
  EXPECT_FALSE(vehicles[2]->activeSelf());
  EXPECT_TRUE(drivable(*vehicles[1]));
  EXPECT_TRUE(vehicles[1]->transform().child(0)->gameObject().activeSelf());
  EXPECT_EQ(GameControllerNEW::playerRef.get(), vehicles[1]);
  // At the start every marker is hidden, including those of the vehicles not in hand; they appear
  // only after the delay.
  for (auto* m : spots) EXPECT_FALSE(m->activeSelf());
  seconds(5.1);
  EXPECT_TRUE(spots[0]->activeSelf());
  EXPECT_FALSE(spots[1]->activeSelf()) << "the marker of the vehicle in hand stays hidden";
  EXPECT_TRUE(spots[2]->activeSelf());
}

TEST_F(Switcher, TheHornPlaysTheClipOfTheVehicleInHand) {
  lineUp(1);
  ChangePlayerVehicle& s = make([](ChangePlayerVehicle& c) { c.loadOnly = true; });
  // The shared setup adds an audio source to the object but does not assign it as the horn's
  // source, so the test does it here.
  s.hornSource = s.getComponent<AudioSource>();
  s.playHorn();
  auto voices = Audio::current().voices();
  // Exactly one voice is expected, so a horn played twice, or another sound running at the same
  // time, would fail the test.
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip, "horn");
  EXPECT_TRUE(voices[0].oneShot);
}

}  // namespace
}  // namespace at::test
