// The truck deck: trailers, deck animator, parking spots on the decks and in
// the unloading area, deck models, and the small bound behaviours.
#include <gtest/gtest.h>

#include "TransportFixture.h"
#include "platform/anim/Animator.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "shared/SavedKeys.h"
#include "transport/ParkingInTruck.h"
#include "transport/Trailers.h"
#include "transport/TransportersAnimCheck.h"
#include "transport/TruckGoBoxDoorController.h"
#include "transport/UnloadingParking.h"
#include "transport/carThatwillActiveInTruck.h"
#include "transport/crashedCarsPlacementInTruck.h"
#include "transport/kinemeticoffdelayed.h"
#include "transport/truckRigidBodyController.h"

namespace transporttest {
namespace {

using namespace at;

// The spot boxes used here are 6 long and centred on the origin, so they end at z = 3 and a car at
// z = 60 is well outside. The height of 0.5 is the one used for cars placed on a spot, so entering
// and leaving are purely horizontal moves.
const Vec3 kAway(0, 0.5f, 60);

// Runs frames until a spot's timer reads `seconds` (at most ten seconds of
// frames, so that a spot that never counts fails instead of hanging).
bool runUntilTimer(Engine& e, const float& timer, float seconds) {
  for (int i = 0; i < 600 && timer < seconds; ++i) e.frame(kFrame);
  return timer >= seconds;
}

// Shared scene for the deck tests. The fake switcher exists before any spot is made and records
// what the spots ask of it: `singleCall` is set while a matching car is in a spot, and `calls`
// lists the handovers by name, in order.
class Deck : public ::testing::Test {
 protected:
  // Echo is a global setting, so the destructor turns it back on for the tests that follow; log
  // lines are still checked through `logs`.
  Deck() {
    log::setEcho(false);
    switcher = &engine.createObject("Switcher").addComponent<FakeSwitcher>();
  }
  ~Deck() override { log::setEcho(true); }

  // A car body with a box, parked far from everything.
  GameObject& car(const std::string& tag, float yaw = 0) {
    GameObject& c = engine.createObject("Car");
    c.setTag(tag);
    c.transform().setPositionAndRotation(kAway, quatFromEuler(Vec3(0, yaw, 0)));
    // There is no ground in these scenes. With gravity on, a car would fall out of the trigger
    // during the five-second count.
    c.addComponent<Rigidbody>().useGravity = false;
    c.addComponent<BoxCollider>().size = Vec3(1.6f, 1, 3);
    return c;
  }
  // Only the position changes, so the yaw given to car() is kept. The trigger notices the move
  // when frames run, which is why tests run a few frames before looking at the spot.
  void moveTo(GameObject& c, Vec3 p) { c.transform().setPosition(p); }
  // A trigger box at the origin, facing +Z.
  GameObject& spot(const std::string& name) {
    GameObject& s = engine.createObject(name);
    auto& box = s.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(4, 3, 6);
    return s;
  }

  Engine engine;
  LogCapture logs;
  // Not owned: the component belongs to an object created in `engine`.
  FakeSwitcher* switcher = nullptr;
};

// ---- parking on the decks ----

struct FacingCase {
  // When set, the car must face roughly against the spot; when clear, its heading doesn't matter.
  bool reverseParking;
  float carYaw;  // the spot faces +Z
  // Whether the car starts the timer, and so also whether the spot completes and is removed.
  bool counts;
};

class DeckSpotFacing : public Deck, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(DeckSpotFacing, ReverseSpotCountsOnlyCarsFacingAgainstIt) {
  const FacingCase& c = GetParam();
  GameObject& s = spot("Spot");
  auto& parking = s.addComponent<ParkingInTruck>();
  parking.desiredTag = "PlayerCar";
  parking.reverseParking = c.reverseParking;
  GameObject& v = car("PlayerCar", c.carYaw);
  // The spot and the car get their first frames while apart, so the later move is a real entry
  // into the trigger.
  frames(engine, 2);
  moveTo(v, Vec3(0, 0.5f, 0));
  frames(engine, 3);
  // Expected for every row: a matching tag is enough to set the switcher's flag, even when the
  // heading is refused and the timer stays off.
  EXPECT_TRUE(switcher->singleCall);
  EXPECT_EQ(parking.startTimer, c.counts);
  // The reference turns empty when the spot is destroyed, so it can be tested afterwards, when `s`
  // and `parking` must no longer be touched.
  Ref<GameObject> alive(&s);
  // Slightly more than the five-second count. A spot that counted is gone by then with one
  // handover recorded; one that refused the car is still there with none.
  runFor(engine, 5.2);
  EXPECT_EQ(!alive, c.counts);
  EXPECT_EQ(switcher->calls,
            c.counts ? std::vector<std::string>{"changeTargrtVehicle"} : std::vector<std::string>{});
}

// The angle that matters is the distance from 180 degrees: yaw 220 is 40 off and passes, yaw 230
// is 50 off and fails. The rows place the limit between those two without fixing its exact value.
INSTANTIATE_TEST_SUITE_P(Angles, DeckSpotFacing,
                         ::testing::Values(FacingCase{false, 0, true},   // any facing on a plain spot
                                           FacingCase{true, 0, false},   // same way as the spot: 180 degrees
                                           FacingCase{true, 180, true},  // straight against it
                                           FacingCase{true, 220, true},  // 40 degrees off
                                           FacingCase{true, 230, false}));  // 50 degrees off

TEST_F(Deck, SpotIgnoresOtherTags) {
  auto& parking = spot("Spot").addComponent<ParkingInTruck>();
  parking.desiredTag = "PlayerCar";
  GameObject& v = car("TrafficCar");
  frames(engine, 2);
  moveTo(v, Vec3(0, 0.5f, 0));
  // Longer than a full count, so a timer started by the wrong tag would have finished and left a
  // call behind.
  runFor(engine, 6);
  EXPECT_FALSE(parking.startTimer);
  EXPECT_FALSE(switcher->singleCall);
  EXPECT_TRUE(switcher->calls.empty());
}

// The timer reacts to the car at once, but the sign and cubes change only at the periodic checks.
// The moves are placed between checks so that the two can be told apart.
TEST_F(Deck, LeavingAtFourPointNineResetsTheSpotAndTheSignFollowsAtTheNextCheck) {
  GameObject& s = spot("Spot");
  auto& parking = s.addComponent<ParkingInTruck>();
  parking.desiredTag = "PlayerCar";
  GameObject& sign = engine.createObject("Sign", &s);
  sign.setActive(false);
  GameObject& cube = engine.createObject("Cube", &s);
  parking.parkingSign = &sign;
  // The cubes are shown opposite to the sign: hidden once the sign appears.
  parking.upDownCubes = {&cube};
  GameObject& v = car("PlayerCar");
  frames(engine, 1);
  const double t0 = engine.time().time;  // the spot's start: checks at t0 + 5, 6, 7...
  Ref<GameObject> alive(&s);

  // Entering at about 0.4 makes the timer reach 4.9 at about t0 + 5.3. That is after the check at
  // 5, which shows the sign, and before the check at 6, so the car leaves between two checks.
  runUntil(engine, t0 + 0.4);
  moveTo(v, Vec3(0, 0.5f, 0));
  ASSERT_TRUE(runUntilTimer(engine, parking.timer, 4.9f));
  EXPECT_TRUE(sign.activeSelf());  // the check at t0 + 5 saw the timer running
  EXPECT_FALSE(cube.activeSelf());
  moveTo(v, kAway);
  frames(engine, 3);
  EXPECT_FALSE(parking.startTimer);
  EXPECT_EQ(parking.timer, 0.0f);
  EXPECT_FALSE(switcher->singleCall);
  EXPECT_TRUE(alive);
  // The timer was reset more than half a second ago, yet the sign is still up just before the
  // check at 6. Only that check takes it down.
  runUntil(engine, t0 + 5.95);
  EXPECT_TRUE(sign.activeSelf());
  runUntil(engine, t0 + 6.0);
  EXPECT_FALSE(sign.activeSelf());

  // The second entry also falls between checks: the timer runs from about 6.2, but the sign waits
  // for the check at 7.
  runUntil(engine, t0 + 6.2);
  moveTo(v, Vec3(0, 0.5f, 0));
  frames(engine, 3);
  EXPECT_TRUE(parking.startTimer);
  EXPECT_LT(parking.timer, 0.1f);  // counting again from zero
  runUntil(engine, t0 + 6.95);
  EXPECT_FALSE(sign.activeSelf());
  runUntil(engine, t0 + 7.0);
  EXPECT_TRUE(sign.activeSelf());
  ASSERT_TRUE(runUntilTimer(engine, parking.timer, 4.9f));
  EXPECT_TRUE(alive);
  EXPECT_TRUE(switcher->calls.empty());
  // Takes the second count from 4.9 past five seconds. The single recorded call also proves that
  // the first, broken-off visit handed nothing over.
  runFor(engine, 0.2);
  EXPECT_FALSE(alive);
  EXPECT_EQ(switcher->calls, std::vector<std::string>{"changeTargrtVehicle"});
  EXPECT_TRUE(logs.contains("Next Objective"));
}

TEST_F(Deck, SpotCompletedWhileNoSwitcherHoldsThePlayerHandsNothingOver) {
  GameObject& s = spot("Spot");
  auto& parking = s.addComponent<ParkingInTruck>();
  parking.desiredTag = "PlayerCar";
  GameObject& v = car("PlayerCar");
  frames(engine, 2);
  moveTo(v, Vec3(0, 0.5f, 0));
  frames(engine, 3);
  // The car stays in the trigger and the timer keeps running; only the flag set on entry is
  // cleared. The spot reads it again on completion, so it still removes itself but skips the
  // handover.
  switcher->singleCall = false;  // the player went to another vehicle
  Ref<GameObject> alive(&s);
  runFor(engine, 5.2);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(switcher->calls.empty());
}

// ---- the unloading area ----

TEST_F(Deck, UnloadingAreaParksTheCarAfterFiveSecondsAndHandsOutTheNext) {
  GameObject& area = spot("Unloading");
  auto& unloading = area.addComponent<UnloadingParking>();
  GameObject& sign = engine.createObject("Sign", &area);
  unloading.parkingSign = &sign;
  // This car carries the tag the deck spots are given in these tests. The unloading area ignores
  // it and reacts only to "Player".
  GameObject& other = car("PlayerCar");
  GameObject& v = car("Player");
  frames(engine, 1);
  const double t0 = engine.time().time;
  moveTo(other, Vec3(0, 0.5f, 1));
  frames(engine, 3);
  EXPECT_FALSE(unloading.startTimer);
  moveTo(v, Vec3(0, 0.5f, 0));
  frames(engine, 3);
  EXPECT_TRUE(unloading.startTimer);
  EXPECT_TRUE(switcher->singleCall);
  // The car entered a few frames after t0, so its timer is still just under five seconds here and
  // the area and its sign can still be read.
  runUntil(engine, t0 + 5.0);
  EXPECT_TRUE(sign.activeSelf());
  Ref<GameObject> alive(&area);
  runFor(engine, 0.4);
  EXPECT_FALSE(alive);
  // The order is part of the check: the delivered car is put away before the next one is asked
  // for.
  EXPECT_EQ(switcher->calls, (std::vector<std::string>{"deactivateLastCar", "UnloadCars"}));
}

TEST_F(Deck, LeavingTheUnloadingAreaResetsIt) {
  GameObject& area = spot("Unloading");
  auto& unloading = area.addComponent<UnloadingParking>();
  GameObject& v = car("Player");
  frames(engine, 2);
  moveTo(v, Vec3(0, 0.5f, 0));
  // Three of the five seconds. Together with the four seconds after leaving this makes seven, so a
  // timer that merely paused or kept running would have completed and left calls behind.
  runFor(engine, 3);
  moveTo(v, kAway);
  frames(engine, 3);
  EXPECT_FALSE(unloading.startTimer);
  EXPECT_EQ(unloading.timer, 0.0f);
  EXPECT_FALSE(switcher->singleCall);
  runFor(engine, 4);
  EXPECT_TRUE(switcher->calls.empty());
}

// ---- deck models ----

class DeckModels : public Deck {
 protected:
  // Builds four slots, each with a normal model that starts visible and a crashed copy that starts
  // hidden. The same index in both lists means the same slot. The switcher's list is filled before
  // any frame runs, because the models read it when they start.
  DeckModels() {
    truck = &engine.createObject("Truck");
    models = &truck->addComponent<carThatwillActiveInTruck>();
    for (int i = 0; i < 4; ++i) {
      GameObject& normal = engine.createObject("Car" + std::to_string(i), truck);
      GameObject& crashed = engine.createObject("Crashed" + std::to_string(i), truck);
      crashed.setActive(false);
      models->carsParkedInTrucks.emplace_back(&normal);
      models->CrashedcarsParkedInTrucks.emplace_back(&crashed);
    }
    switcher->_ActiveCar = {true, false, true, false};
    switcher->TransporterTruck = truck;
  }
  // Reads each model's own active flag, so a hidden parent wouldn't change the result.
  std::vector<bool> shown(const std::vector<Ref<GameObject>>& list) const {
    std::vector<bool> out;
    out.reserve(list.size());
    for (auto& m : list) out.push_back(m->activeSelf());
    return out;
  }
  GameObject* truck = nullptr;
  carThatwillActiveInTruck* models = nullptr;
};

// Two steps are checked: the first frame applies the switcher's list to the normal models, then
// 0.2 seconds later the crashed copies take over the same slots and the normal ones are all
// hidden.
TEST_F(DeckModels, SlotsFollowTheActiveCarsAndCrashedCopiesReplaceThemAfterAFifthOfASecond) {
  switcher->gameObject().addComponent<crashedCarsPlacementInTruck>();
  frames(engine, 1);
  const double t0 = engine.time().time;
  const std::vector<bool> pattern{true, false, true, false}, none(4, false);
  EXPECT_EQ(shown(models->carsParkedInTrucks), pattern);
  EXPECT_EQ(shown(models->CrashedcarsParkedInTrucks), none);
  // The index ends at the last slot, 3, and not at the last one shown, which is 2.
  EXPECT_EQ(models->carsindexToBActive, 3);
  // Just before the swap is due, the crashed copies must still be hidden.
  runUntil(engine, t0 + 0.18);
  EXPECT_EQ(shown(models->CrashedcarsParkedInTrucks), none);
  runUntil(engine, t0 + 0.2);
  EXPECT_EQ(shown(models->carsParkedInTrucks), none);
  EXPECT_EQ(shown(models->CrashedcarsParkedInTrucks), pattern);
}

TEST_F(DeckModels, SlotsBeyondTheListAreLeftAsTheyAre) {
  // Two entries for four slots: slot 0 is hidden and slot 1 shown from the list, while slots 2 and
  // 3 have no entry and stay visible as they were built.
  switcher->_ActiveCar = {false, true};
  frames(engine, 2);
  EXPECT_EQ(shown(models->carsParkedInTrucks), (std::vector<bool>{false, true, true, true}));
}

TEST_F(DeckModels, UnloadingLevelKeepsTheModelsAsAuthored) {
  // The list set by the fixture would hide slots 1 and 3, so seeing all four proves that it wasn't
  // applied.
  switcher->unloadOnly = true;
  frames(engine, 2);
  EXPECT_EQ(shown(models->carsParkedInTrucks), std::vector<bool>(4, true));
}

// ---- trailers and the deck animator ----

class TrailerChoice : public Deck {
 protected:
  // The truck is inactive while its list is filled, so the component wakes with all trailers
  // known. It picks its trailer on activation, which means the saved selection must be written
  // before build() is called; the tests then check without running a frame.
  void build() {
    GameObject& t = engine.createObject("Truck");
    t.setActive(false);
    for (int i = 0; i < 3; ++i) trailers.push_back(&engine.createObject("Trailer" + std::to_string(i), &t));
    component = &t.addComponent<Trailers>();
    for (auto* tr : trailers) component->AllTrailers.emplace_back(tr);
    t.setActive(true);  // created now, as when the truck is spawned
  }
  std::vector<GameObject*> trailers;
  Trailers* component = nullptr;
};

TEST_F(TrailerChoice, SelectedTrailerIsTheOnlyOneShown) {
  // The saved number is a zero-based index, so 2 selects the third trailer.
  engine.prefs().setInt(keys::SelectedTrailer, 2);
  build();
  EXPECT_EQ(component->ActiveTrailer.get(), trailers[2]);
  EXPECT_FALSE(trailers[0]->activeSelf());
  EXPECT_FALSE(trailers[1]->activeSelf());
  EXPECT_TRUE(trailers[2]->activeSelf());
}

TEST_F(TrailerChoice, UnknownTrailerShowsNone) {
  // Only 0 to 2 exist. An index outside the list hides every trailer, leaves ActiveTrailer empty
  // and logs an error with the number and the object's name.
  engine.prefs().setInt(keys::SelectedTrailer, 7);
  build();
  EXPECT_FALSE(component->ActiveTrailer);
  for (auto* t : trailers) EXPECT_FALSE(t->activeSelf());
  EXPECT_TRUE(logs.containsError("Trailers: no trailer 7 on Truck"));
}

TEST_F(Deck, DrivenCarOnTheTrailerSwapsToTheTemporaryCameraAndBack) {
  auto& controller = engine.createObject("Level").addComponent<GameControllerNEW>();
  controller._skipTimer = 1000;
  GameObject& rig = engine.createObject("CameraRig");
  controller.drivingCamera = &rig.addComponent<DrivingCamera>();
  // The rig's layout matters: Temp is never handed to a component, so it has to be reached through
  // the driving camera's own hierarchy.
  GameObject& pivot = engine.createObject("Pivot", &rig);
  engine.createObject("Main", &pivot);
  GameObject& temp = engine.createObject("Temp", &pivot);
  temp.setActive(false);
  GameObject& carrier = spot("Carrier");
  carrier.addComponent<Trailers>();
  GameObject& parked = car("Player");
  // Both cars have the tag "Player"; only the enabled vehicle controller marks the driven one. The
  // parked car must not trigger the camera swap.
  parked.addComponent<VehicleController>().setEnabled(false);
  GameObject& driven = car("Player");
  driven.addComponent<VehicleController>();
  frames(engine, 2);

  moveTo(parked, Vec3(0, 0.5f, 0));
  frames(engine, 3);
  EXPECT_FALSE(temp.activeSelf());
  moveTo(driven, Vec3(1, 0.5f, 0));
  frames(engine, 3);
  EXPECT_TRUE(temp.activeSelf());
  // The parked car is still on the carrier, so the swap back depends on the driven car leaving,
  // not on the carrier being empty.
  moveTo(driven, kAway);
  frames(engine, 3);
  EXPECT_FALSE(temp.activeSelf());
  EXPECT_FLOAT_EQ(controller.drivingCamera->rotationDamping(), 0.65f);
}

struct DeckStartCase {
  // Inputs: the slider flags as set before the first frame.
  bool topSlider, bottomSlider;
  // Results: the two animator flags, and the bottom slider flag, which the start may clear.
  bool openTop, openBottom, bottomSliderAfter;
};

class DeckStart : public Deck, public ::testing::WithParamInterface<DeckStartCase> {};

TEST_P(DeckStart, OneDeckStandsOpenFromTheStart) {
  const DeckStartCase& c = GetParam();
  GameObject& t = engine.createObject("Trailer");
  auto& anim = t.addComponent<Animator>();
  auto& deck = t.addComponent<truckRigidBodyController>();
  deck._anim = &anim;
  deck.OpenTopSlider = c.topSlider;
  deck.OpenBottomSlider = c.bottomSlider;
  frames(engine, 1);
  EXPECT_EQ(anim.getBool("OpenTop"), c.openTop);
  EXPECT_EQ(anim.getBool("OpenBottom"), c.openBottom);
  EXPECT_EQ(deck.OpenBottomSlider, c.bottomSliderAfter);
}

// With both sliders set the top deck wins: OpenBottom stays false and the bottom slider flag is
// cleared, so the component's state matches what is open.
INSTANTIATE_TEST_SUITE_P(Sliders, DeckStart,
                         ::testing::Values(DeckStartCase{false, false, false, false, false},
                                           DeckStartCase{true, false, true, false, false},
                                           DeckStartCase{false, true, false, true, true},
                                           DeckStartCase{true, true, true, false, false}));

TEST_F(Deck, DeckOperationsSetTheAnimatorAndLog) {
  GameObject& t = engine.createObject("Trailer");
  auto& anim = t.addComponent<Animator>();
  auto& own = t.addComponent<Rigidbody>();
  own.useGravity = false;
  GameObject& extra = engine.createObject("Extra");
  auto& extraBody = extra.addComponent<Rigidbody>();
  extraBody.useGravity = false;
  auto& deck = t.addComponent<truckRigidBodyController>();
  deck._anim = &anim;
  // Two bodies are in play: one on the trailer itself, which is never assigned, and one handed
  // over here. isKinematic() must freeze both.
  deck._rigidBody = &extraBody;
  frames(engine, 1);

  // Unlike the start, the operations are independent: both decks can be open at once.
  deck.openTop();
  deck.openBottom();
  EXPECT_TRUE(anim.getBool("OpenTop"));
  EXPECT_TRUE(anim.getBool("OpenBottom"));
  // Closing lowers the open flag as well as raising the close flag, and leaves the other deck
  // alone.
  deck.closeTop();
  EXPECT_FALSE(anim.getBool("OpenTop"));
  EXPECT_TRUE(anim.getBool("CloseTop"));
  EXPECT_TRUE(anim.getBool("OpenBottom"));
  deck.closeBottom();
  EXPECT_FALSE(anim.getBool("OpenBottom"));
  EXPECT_TRUE(anim.getBool("CloseBottom"));
  for (const char* line : {"open top", "open bottom", "close top", "close bottom"})
    EXPECT_TRUE(logs.contains(line)) << line;
  // Despite its name this is an action: it makes the bodies kinematic.
  deck.isKinematic();
  EXPECT_TRUE(own.isKinematic);
  EXPECT_TRUE(extraBody.isKinematic);
}

// The event number is the position in `names`: 0 presses OpenTop and 3 presses CloseBottom.
TEST_F(Deck, AnimationEventsPressTheNamedDeckButtons) {
  auto& check = engine.createObject("Anim").addComponent<TransportersAnimCheck>();
  const char* names[] = {"OpenTop", "OpenBottom", "CloseTop", "CloseBottom"};
  for (int type = 0; type < 4; ++type) {
    check.FunctionCalled(type);
    // The press shows as "down" in the frame after the call and for that frame only, so the next
    // pass also proves that the previous button has gone quiet.
    engine.frame(kFrame);
    for (int other = 0; other < 4; ++other)
      EXPECT_EQ(virtualInput().getButtonDown(names[other]), other == type) << type << " " << other;
    EXPECT_FALSE(virtualInput().getButton(names[type]));  // pressed and let go at once
  }
  // Numbers on either side of 0 to 3 press nothing.
  check.FunctionCalled(4);
  check.FunctionCalled(-1);
  engine.frame(kFrame);
  for (const char* n : names) EXPECT_FALSE(virtualInput().getButtonDown(n));
}

TEST_F(Deck, BoxDoorFollowsItsFlag) {
  GameObject& t = engine.createObject("BoxTruck");
  auto& anim = t.addComponent<Animator>();
  auto& door = t.addComponent<TruckGoBoxDoorController>();
  door.anim = &anim;
  door.doorOpenControll(true);
  EXPECT_TRUE(anim.enabled());
  EXPECT_TRUE(anim.getBool("opendoor"));
  // Closing switches the animator off along with the flag, so the component's enabled state
  // follows the door.
  door.doorOpenControll(false);
  EXPECT_FALSE(anim.enabled());
  EXPECT_FALSE(anim.getBool("opendoor"));
}

TEST_F(Deck, VehiclePhysicsIsReleasedTwoSecondsAfterTheCall) {
  GameObject& v = car("Player");
  auto* body = v.getComponent<Rigidbody>();
  body->isKinematic = true;
  auto& release = engine.createObject("Release").addComponent<kinemeticoffdelayed>();
  release.Gaddi = &v;
  frames(engine, 1);
  const double t0 = engine.time().time;
  // Starts the delayed release by name; the body must stay kinematic until two seconds have
  // passed, checked just before and at that moment.
  engine.call(release, "KinemeticOffDelayed");
  runUntil(engine, t0 + 1.95);
  EXPECT_TRUE(body->isKinematic);
  runUntil(engine, t0 + 2.0);
  EXPECT_FALSE(body->isKinematic);
}

TEST_F(Deck, ReleaseWithoutItsVehicleIsALogLine) {
  auto& release = engine.createObject("Release").addComponent<kinemeticoffdelayed>();
  frames(engine, 1);
  // Cleared so that only lines written by the release itself can satisfy the check.
  logs.clear();
  release.KinemeticOff();
  EXPECT_TRUE(logs.containsError("/Release: no vehicle (Gaddi) to release"));
  // A vehicle removed while the delay runs.
  GameObject& v = car("Player");
  release.Gaddi = &v;
  engine.call(release, "KinemeticOffDelayed");
  // The vehicle goes away after the call but before the two seconds are up, so the reference must
  // be tested when the release happens, not when it is requested.
  engine.destroy(&v);
  // Drops the error from the first half, which contains the same text and would otherwise pass the
  // last check.
  logs.clear();
  runUntil(engine, engine.time().time + 2.1);
  EXPECT_TRUE(logs.containsError("no vehicle (Gaddi) to release"));
}

}  // namespace
}  // namespace transporttest
