// The destination: who may park, the reverse test, freezing and pulling the
// vehicle onto the spot, completion after 2.5 s, the parking sign, the level
// clear with its bonus unlock.
#include "platform/store/SettingsStore.h"
#include "shared/SavedKeys.h"
#include "support/SwitchingScene.h"
#include "transport/FinalDestination.h"

namespace at::test {
namespace {

// Scene for the destination tests: a trigger volume at the origin, a car spawned far outside it,
// and counters on the two events so that tests can check how often each fires.
class Destination : public SwitchingTest {
 protected:
  Destination() {
    sign = &object("ParkingSign");
    sign->setActive(false);
    // The sign belongs to the game controller; the destination isn't given one of its own.
    game->ParkingSign = sign;
    spot = &object("Destination", {0, 0, 0});
    spot->setActive(false);  // the volume enters the world as a trigger
    auto& volume = spot->addComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = Vec3(4, 3, 7);
    volume.center = Vec3(0, 1.5f, 0);
    dest = &spot->addComponent<FinalDestination>();
    // Activated only when the volume and the component are complete. The tag and listeners follow,
    // still before the first frame and with the car far away, so no entry can be missed.
    spot->setActive(true);
    dest->desiredTag = "Player";
    dest->OnEnter.addListener([this] { ++entered; });
    dest->onCompleteParking.addListener([this] { ++completed; });
    car = &spawn("switching/car", "Car", {30, 0.2f, 30});
    car->setTag("Player");
    frames(1);
  }

  // Puts the car at rest at a pose; the trigger sees it at the next physics step.
  void drive(Vec3 at, float yaw) {
    car->transform().setPositionAndRotation(at, quatFromEuler(Vec3(0, yaw, 0)));
    // Speed and spin are cleared so that any later movement comes from the destination's pull, not
    // from earlier motion.
    body(*car).setVelocity(Vec3(0));
    body(*car).setAngularVelocity(Vec3(0));
  }

  GameObject* sign = nullptr;
  GameObject* spot = nullptr;
  FinalDestination* dest = nullptr;
  GameObject* car = nullptr;
  int entered = 0;
  int completed = 0;
};

struct EntryCase {
  const char* name;
  // Here reverse parking accepts a car that faces the same way as the destination, so yaw 0 passes
  // and 180 fails. The deck spots use the opposite sense.
  bool reverseParking;
  float yaw;  // of the car; the destination faces +Z
  bool timerStarts;
};

class DestinationEntry : public Destination, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(DestinationEntry, FreezesTheVehicleAndTimesOnlyTheRightWayRound) {
  const EntryCase& c = GetParam();
  dest->reverseParking = c.reverseParking;
  drive({0.5f, 0.2f, 0.5f}, c.yaw);
  frames(3);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(dest->_carCollider.get(), car->getComponent<Collider>());
  EXPECT_EQ(dest->startTimer, c.timerStarts);
  // Expected for every row: a car with the right tag is frozen on entry even when its heading is
  // refused and no timer starts.
  EXPECT_EQ(body(*car).constraints, RigidbodyConstraints::FreezeAll);
  seconds(3);
  EXPECT_EQ(completed, c.timerStarts ? 1 : 0);
  // Completion deactivates the spot and doesn't destroy it, so `dest` can still be read
  // afterwards.
  EXPECT_EQ(spot->activeSelf(), !c.timerStarts);
  EXPECT_EQ(game->levelFinished, c.timerStarts);
}

// Yaw 40 passes and 50 fails, which places the limit between them. Without reverse parking even
// 180 is accepted.
INSTANTIATE_TEST_SUITE_P(Switching, DestinationEntry,
                         ::testing::Values(EntryCase{"AnyWayWithoutReverse", false, 180, true},
                                           EntryCase{"ReverseSameWay", true, 0, true},
                                           EntryCase{"ReverseWithin45", true, 40, true},
                                           EntryCase{"ReverseAt50", true, 50, false},
                                           EntryCase{"ReverseHeadOn", true, 180, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Destination, OtherTagsAreIgnored) {
  car->setTag("Untagged");
  drive({0.5f, 0.2f, 0.5f}, 0);
  // Longer than the 2.5 second count, so a count started by mistake would have completed.
  seconds(3);
  EXPECT_EQ(entered, 0);
  EXPECT_FALSE(dest->startTimer);
  EXPECT_EQ(body(*car).constraints, RigidbodyConstraints::None);
  EXPECT_EQ(completed, 0);
}

// The destination reads the tag of the collider that came in, not of the
// body it moves with: a rail tagged "Truck" under an untagged trailer body
// starts the timer (and freezes that body); an untagged rail under a body
// tagged "Truck" does not.
struct PartCase {
  const char* name;
  bool partTagged;
};

class DestinationPart : public Destination, public ::testing::WithParamInterface<PartCase> {};

TEST_P(DestinationPart, CountsTheTagOfTheColliderItself) {
  const PartCase& c = GetParam();
  dest->desiredTag = "Truck";
  // Built away from both the spot and the car, so the only entry is the move below.
  GameObject& trailer = object("Trailer", {30, 1, -30});
  trailer.setTag(c.partTagged ? "Untagged" : "Truck");
  auto& rb = trailer.addComponent<Rigidbody>();
  rb.useGravity = false;
  GameObject& rail = object("Rail", {30, 1, -30}, &trailer);
  rail.setTag(c.partTagged ? "Truck" : "Untagged");
  rail.addComponent<BoxCollider>().size = Vec3(0.2f, 0.5f, 3);
  frames(1);
  // Moving the body carries the rail with it; the rail has the only collider added here.
  trailer.transform().setPosition({0.5f, 1, 0.5f});
  frames(3);
  EXPECT_EQ(entered, c.partTagged ? 1 : 0);
  EXPECT_EQ(dest->startTimer, c.partTagged);
  // The tag is read from the rail, but the freeze lands on the body that carries it.
  EXPECT_EQ(rb.constraints, c.partTagged ? RigidbodyConstraints::FreezeAll : RigidbodyConstraints::None);
}

INSTANTIATE_TEST_SUITE_P(Switching, DestinationPart,
                         ::testing::Values(PartCase{"TaggedPartUntaggedBody", true},
                                           PartCase{"UntaggedPartTaggedBody", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Destination, PullsTheVehicleOntoTheSpotAndCompletesAfterTwoAndAHalfSeconds) {
  // Well off the mark in both directions and turned by 20 degrees, yet still inside the volume.
  drive({1.5f, 0.2f, 1.2f}, 20);
  frames(1);
  // Taken after the entry frame, as the pull should correct x, z and heading but leave the height
  // alone.
  const float height = car->transform().position().y;
  ASSERT_EQ(entered, 1);
  seconds(1);
  const Vec3 p = car->transform().position();
  EXPECT_LT(std::abs(p.x), 0.15f);
  EXPECT_LT(std::abs(p.z), 0.15f);
  EXPECT_NEAR(p.y, height, 0.01f) << "the height stays";
  // Wrapping first lets a small turn to either side pass, since a heading just below zero may read
  // as nearly 360.
  EXPECT_LT(std::abs(wrapAngle(car->transform().eulerAngles().y)), 2.0f);

  seconds(1.35);  // 2.4 s in
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(spot->activeSelf());
  // From about 2.4 to 2.6 seconds, across the 2.5 second mark.
  seconds(0.2);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(spot->activeSelf());
  EXPECT_FALSE(dest->startTimer);
  EXPECT_TRUE(game->levelFinished);
  EXPECT_FALSE(sign->activeSelf());
  // Enough time for a second full count, with the car still standing on the spot.
  seconds(3);
  EXPECT_EQ(completed, 1) << "a destination completes once";
}

TEST_F(Destination, TheSignShowsAtTheFirstHalfSecondCheckAfterEntryAndHidesAtCompletion) {
  seconds(2.1);  // checks run at 2 s, 2.5 s, 3 s...
  drive({0.5f, 0.2f, 0.5f}, 0);
  // The car enters at about 2.1, so this is about 2.4: the timer runs, but the check at 2.5 hasn't
  // come yet. The next 0.15 seconds pass it and the sign appears.
  seconds(0.3);
  EXPECT_TRUE(dest->startTimer);
  EXPECT_FALSE(sign->activeSelf());
  seconds(0.15);
  EXPECT_TRUE(sign->activeSelf());
  seconds(2.1);  // 2.55 s after entry
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(sign->activeSelf());
}

TEST_F(Destination, LevelClearEndsTheLevelAndShowsTheCutscene) {
  auto& minimap = object("Minimap");
  auto& panel = object("GamePlayPanel");
  auto& cutscene = object("FinalCutScene");
  cutscene.setActive(false);
  game->Minimap = &minimap;
  game->GamePlayPanel = &panel;
  game->FinalCutScene = &cutscene;
  // Set by hand, as no car has entered, so that the reset by LevelClear can be seen.
  dest->startTimer = true;
  dest->LevelClear();
  EXPECT_FALSE(minimap.activeSelf());
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(cutscene.activeSelf());
  EXPECT_FALSE(dest->startTimer);
  EXPECT_TRUE(levelCleared());
  EXPECT_FALSE(camera->gameObject().activeSelf()) << "the final camera takes over";
}

// The bonus unlock of a level clear, by the keys another writer left.
struct BonusCase {
  const char* name;
  int levelnoopen;  // -1: absent
  // Chooses which counter is raised: 0 is levelUnlockedamt, 1 is levelUnlockedpro, and another
  // value such as 2 raises neither.
  int levelmode;
  int amtBefore, proBefore;
  // Coins from the destination alone, without the level controller's reward, and both counters
  // afterwards.
  int coinsAdded, amtAfter, proAfter;
};

class DestinationBonus : public Destination, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(DestinationBonus, UnlocksAndPaysOnlyForLevelsOneToFifteen) {
  const BonusCase& c = GetParam();
  SettingsStore& prefs = engine.prefs();
  prefs.setInt(keys::coins, 200);
  // A value of -1 leaves the key unwritten, which is a different case from storing a number.
  if (c.levelnoopen >= 0) prefs.setInt(keys::levelnoopen, c.levelnoopen);
  prefs.setInt(keys::levelmode, c.levelmode);
  prefs.setInt(keys::levelUnlockedamt, c.amtBefore);
  prefs.setInt(keys::levelUnlockedpro, c.proBefore);
  dest->LevelClear();
  // Read before any time passes, so only the destination's own payment counts. For level 3 that is
  // 200 + 1000 = 1200, and 1700 once the controller's 500 arrives.
  EXPECT_EQ(prefs.getInt(keys::coins), 200 + c.coinsAdded);
  EXPECT_EQ(prefs.getInt(keys::levelUnlockedamt), c.amtAfter);
  EXPECT_EQ(prefs.getInt(keys::levelUnlockedpro), c.proAfter);
  seconds(5.1);  // the level controller's own reward comes on top
  EXPECT_EQ(prefs.getInt(keys::coins), 200 + c.coinsAdded + 500);
}

// A counter is only ever raised: level 3 lifts 1 to 3 but leaves 5 alone. The coins are paid
// either way, even when neither counter applies. Levels 15 and 16 show that the upper end is
// inclusive.
INSTANTIATE_TEST_SUITE_P(Switching, DestinationBonus,
                         ::testing::Values(BonusCase{"Absent", -1, 0, 0, 0, 0, 0, 0},
                                           BonusCase{"Level3Grid0", 3, 0, 1, 0, 1000, 3, 0},
                                           BonusCase{"Level3Grid0AlreadyHigher", 3, 0, 5, 0, 1000, 5, 0},
                                           BonusCase{"Level3Grid1", 3, 1, 0, 1, 1000, 0, 3},
                                           BonusCase{"Level3OtherGrid", 3, 2, 1, 1, 1000, 1, 1},
                                           BonusCase{"Level15", 15, 0, 0, 0, 1000, 15, 0},
                                           BonusCase{"Level16", 16, 0, 0, 0, 0, 0, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Destination, MobileCraneParkedWithoutACraneStillHandsOverTheScreen) {
  auto& controls = object("CarControls");
  game->carcontrols = &controls;
  LogCapture log;
  // No crane has been set up. The camera and car controls are switched off all the same, and the
  // absent vehicle is reported as an error line.
  dest->MobileCraneParked();
  EXPECT_FALSE(camera->gameObject().activeSelf());
  EXPECT_FALSE(controls.activeSelf());
  EXPECT_TRUE(log.containsError("no mobile crane vehicle"));
}

}  // namespace
}  // namespace at::test
