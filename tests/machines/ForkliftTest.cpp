// Both forklifts: the one with hold-to-operate fork buttons (its forks pick
// only while low and set down only while high), and the one whose arms rise
// by themselves against a "Forkliftable" load, with its detector, pick-up
// and drop-off spots and the car a drop-off spot snaps into place.
#include "MachinesFixture.h"

#include "machines/CS_Pickable.h"
#include "machines/DropdownPosition.h"
#include "machines/ForkLiftDetector.h"
#include "machines/ForkliftController.h"
#include "machines/ForkliftOperation.h"
#include "machines/PickupPosition.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collision.h"
#include "platform/ui/Canvas.h"

namespace at::machinetest {
namespace {

// ---- the forklift with fork buttons ----

// Forks from 0 to 2, 0.25 a frame; a pallet is taken below 0.5 and set down
// above 1. The pallet's volume is tall, so that the forks meet it at any
// height and only the limits decide.
class ForkButtons : public MachinesTest {
 protected:
  ForkButtons() {
    truck = &object("Forklift", {-10, 0, 0});
    truck->setActive(false);
    forklift = &truck->addComponent<ForkliftController>();
    forks = &movingVolume("Forks", "forkLiftForks", {0, 0, 0}, truck);
    forklift->forks = forks;
    forklift->operationSpeed = 0.25f;
    forklift->forkLowerLimit = 0.0f;
    forklift->forkUpperLimit = 2.0f;
    forklift->forkliftPickLimit = 0.5f;
    forklift->forkliftDropLimit = 1.0f;
    forklift->controllerCanvas = &object("Panel").addComponent<Canvas>();
    truck->setActive(true);
    pallet = &movingVolume("Pallet", "Untagged", {0, 0, 0});
    pallet->getComponent<BoxCollider>()->size = {1, 6, 1};
    load = &pallet->addComponent<ForkliftPickup>();
    load->tagOfClaw = "forkLiftForks";
    load->tagOfDestination = "Shelf";
    shelf = &destination("Shelf", "Shelf", {10, 1.5f, 0});
    forklift->Inititate();
    physicsSteps(2);
  }
  void setForks(float y) {
    Vec3 p = forks->transform().localPosition();
    p.y = y;
    forks->transform().setLocalPosition(p);
  }
  float forkY() const { return forks->transform().localPosition().y; }
  void driveTo(float x, float y = 0) { moveTo(*truck, {x, y, 0}); }

  GameObject *truck, *forks, *pallet, *shelf;
  ForkliftController* forklift;
  ForkliftPickup* load;
};

struct ForkRow {
  float pickAt;  // fork height when they meet the pallet
  float dropAt;  // and when the carried pallet meets the shelf volume
  bool picks;
  bool drops;
};

class ForkHeights : public ForkButtons, public ::testing::WithParamInterface<ForkRow> {};

TEST_P(ForkHeights, PickOnlyWhileLowDropOnlyWhileHigh) {
  const ForkRow& row = GetParam();
  setForks(row.pickAt);
  EXPECT_EQ(forklift->canBeLifted(), row.picks);
  driveTo(0);
  EXPECT_EQ(load->oneTimePickup, row.picks);
  EXPECT_EQ(forks->tag(), row.picks ? "Untagged" : "forkLiftForks");
  if (!row.picks) {
    EXPECT_EQ(pallet->transform().parent(), nullptr);
    return;
  }
  // On the forks at local zero, whatever height they met it at.
  EXPECT_EQ(pallet->transform().parent(), &forks->transform());
  EXPECT_EQ(pallet->transform().localPosition(), Vec3(0.0f));
  setForks(row.dropAt);
  EXPECT_EQ(forklift->canBeDropped(), row.drops);
  driveTo(10);
  EXPECT_EQ(pallet->transform().parent(), row.drops ? &shelf->transform() : &forks->transform());
}

INSTANTIATE_TEST_SUITE_P(Table, ForkHeights,
                         ::testing::Values(ForkRow{0.0f, 1.25f, true, true},
                                           ForkRow{0.25f, 1.0f, true, false},
                                           ForkRow{0.25f, 0.25f, true, false},
                                           ForkRow{0.5f, 1.25f, false, false},
                                           ForkRow{1.5f, 1.5f, false, false}),
                         [](const auto& test) { return "Row" + std::to_string(test.index); });

TEST_F(ForkButtons, LoadLowInsideTheVolumeDropsOnlyWhenRaisedAndEnteringAgain) {
  driveTo(0);
  ASSERT_TRUE(load->oneTimePickup);
  setForks(1.0f);  // at the drop limit: not above it
  driveTo(10);
  EXPECT_EQ(pallet->transform().parent(), &forks->transform());
  setForks(1.25f);  // raised inside the volume: no new entry
  physicsSteps(3);
  EXPECT_EQ(pallet->transform().parent(), &forks->transform());
  driveTo(0);  // out, and in again high
  driveTo(10, 0.25f);
  EXPECT_EQ(pallet->transform().parent(), &shelf->transform());
}

TEST_F(ForkButtons, HeldButtonsMoveTheForksEveryFrameWithinTheirLimits) {
  forklift->startOperation(ForkliftController::kRaise);
  frames(4);
  EXPECT_EQ(forkY(), 1.0f);
  forklift->stopOperation();
  frames(3);
  EXPECT_EQ(forkY(), 1.0f);
  EXPECT_EQ(forklift->buttonPressedValue, ForkliftController::kRaise);  // kept after the release
  forklift->startOperation(ForkliftController::kLower);
  frames(10);
  EXPECT_EQ(forkY(), 0.0f);  // the lower limit, tested before each step
  setForks(1.875f);
  forklift->startOperation(ForkliftController::kRaise);
  frames(5);
  EXPECT_EQ(forkY(), 2.125f);   // one step past the upper limit, then no more
  forklift->startOperation(7);  // no such button
  frames(2);
  EXPECT_EQ(forkY(), 2.125f);
}

TEST_F(ForkButtons, ReleasingOneButtonAfterPressingTheOtherKeepsTheOtherWorking) {
  forklift->startOperation(ForkliftController::kLower);
  forklift->startOperation(ForkliftController::kRaise);
  forklift->releaseButton(ForkliftController::kLower);
  frames(2);
  EXPECT_EQ(forkY(), 0.5f);
  forklift->releaseButton(ForkliftController::kRaise);
  frames(2);
  EXPECT_EQ(forkY(), 0.5f);
}

TEST_F(ForkButtons, ForksStayPutWhenNotOperatedOrWhileTimeStands) {
  forklift->isInitiated = false;
  forklift->startOperation(ForkliftController::kRaise);
  frames(3);
  EXPECT_EQ(forkY(), 0.0f);
  forklift->isInitiated = true;
  Time::setTimeScale(0);  // the pause panel is up
  frames(3);
  EXPECT_EQ(forkY(), 0.0f);
  Time::setTimeScale(1);
  frames(1);
  EXPECT_EQ(forkY(), 0.25f);
}

// ---- the forklift whose arms work by themselves ----

// Arms from 0 to 2 at 1 unit per second; the detector and a load (root
// "Crate" with its pick-up spot "Pocket" tagged "Forkliftable").
class AutoForklift : public MachinesTest {
 protected:
  AutoForklift() {
    truck = &object("Forklift", {-10, 0, 0});
    truck->setActive(false);
    op = &truck->addComponent<ForkliftOperation>();
    auto& rb = truck->addComponent<Rigidbody>();  // carried by game code, like the other volumes
    rb.isKinematic = true;
    rb.useGravity = false;
    truck->addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    arms = &object("Arms", {0, 0, 0}, truck);
    sensor = &movingVolume("Detector", "Untagged", {0, 0, 0}, arms);
    detector = &sensor->addComponent<ForkLiftDetector>();
    detector->forkliftOperation = op;
    op->ForkliftArms = arms;
    op->detector = detector;
    op->lowerLimit = 0;
    op->upperLimit = 2;
    op->speedOfMovement = 1;
    panel = &object("Panel");
    upperHand = &object("UpperHand");
    lowerHand = &object("LowerHand");
    lowerHand->setActive(false);
    op->forkliftCanvas = panel;
    op->upperHandAnim = upperHand;
    op->lowerHandAnim = lowerHand;
    truck->setActive(true);
    crate = &object("Crate", {0, 0.5f, 0});
    pocket = &movingVolume("Pocket", "Forkliftable", {0, 0, 0}, crate);
    spot = &pocket->addComponent<PickupPosition>();
    events.listen(op->onPickup, "onPickup");
    events.listen(op->onDropDown, "onDropDown");
    events.listen(spot->onPickup, "spot.onPickup");
    frames(1);
  }
  float armsY() const { return arms->transform().localPosition().y; }
  void setArms(float y) { arms->transform().setLocalPosition({0, y, 0}); }
  // The forklift pushing against a collider (one physics step's contact).
  void push(GameObject& against) {
    Collision c;
    c.collider = against.getComponent<Collider>();
    c.gameObject = &against;
    op->onCollisionStay(c);
  }

  GameObject *truck, *arms, *sensor, *panel, *upperHand, *lowerHand, *crate, *pocket;
  ForkliftOperation* op;
  ForkLiftDetector* detector;
  PickupPosition* spot;
  EventLog events;
};

TEST_F(AutoForklift, ArmsStayUntilTheFirstForkliftableContactThenRise) {
  EXPECT_FALSE(panel->activeSelf());  // hidden at start
  EXPECT_EQ(ForkliftOperation::instance.get(), op);
  op->MoveUp();
  frames(10);
  EXPECT_EQ(armsY(), 0.0f);
  op->MoveDown();
  EXPECT_EQ(op->movementOfForklift, MovementOfForklift::moveDown);
  pocket->setTag("Untagged");
  push(*pocket);
  frames(5);
  EXPECT_FALSE(op->working);
  pocket->setTag("Forkliftable");
  push(*pocket);
  EXPECT_TRUE(op->working);
  EXPECT_EQ(op->movementOfForklift, MovementOfForklift::moveUp);
  testsupport::runFor(engine, 1.0);
  EXPECT_NEAR(armsY(), 1.0f, 0.02f);  // one unit per second
  testsupport::runFor(engine, 2.0);
  EXPECT_EQ(armsY(), 2.0f);        // stops at the top
  EXPECT_TRUE(detector->canLift);  // from the rise off the bottom
  op->Stay();
  frames(5);
  EXPECT_FALSE(detector->canLift);
  EXPECT_EQ(armsY(), 2.0f);
}

TEST_F(AutoForklift, ReleasingOneButtonAfterPressingTheOtherKeepsTheOtherMovement) {
  op->MoveUp();
  op->MoveDown();
  op->Release(MovementOfForklift::moveUp);
  EXPECT_EQ(op->movementOfForklift, MovementOfForklift::moveDown);
  op->Release(MovementOfForklift::moveDown);
  EXPECT_EQ(op->movementOfForklift, MovementOfForklift::stay);
}

struct ArmRow {
  float armsY;  // where the arms are when a frame runs
  MovementOfForklift movement;
  bool canLift;
};

class ArmShare : public AutoForklift, public ::testing::WithParamInterface<ArmRow> {};

// The bottom 15 % of the travel (0.3 of 2) counts as low, its edge included.
TEST_P(ArmShare, LoadsAreTakenOnlyRisingFromTheBottom) {
  const ArmRow& row = GetParam();
  push(*pocket);
  op->movementOfForklift = row.movement;
  setArms(row.armsY);
  frames(1);
  EXPECT_NEAR(op->normalPos, row.armsY / 2, 1e-4f);
  EXPECT_EQ(detector->canLift, row.canLift);
}

INSTANTIATE_TEST_SUITE_P(Table, ArmShare,
                         ::testing::Values(ArmRow{0.0f, MovementOfForklift::moveUp, true},
                                           ArmRow{0.3f, MovementOfForklift::moveUp, true},
                                           ArmRow{0.31f, MovementOfForklift::moveUp, false},
                                           ArmRow{0.1f, MovementOfForklift::moveDown, false},
                                           ArmRow{0.1f, MovementOfForklift::stay, false}),
                         [](const auto& test) { return "Row" + std::to_string(test.index); });

TEST_F(AutoForklift, DetectorTakesTheWholeLoadAndLoweringSetsItDown) {
  push(*pocket);
  frames(1);
  ASSERT_TRUE(detector->canLift);
  moveTo(*truck, {0, 0.5f, 0});  // the detector meets the pocket
  EXPECT_TRUE(detector->isLifting);
  EXPECT_EQ(detector->target.get(), pocket);
  EXPECT_EQ(detector->rootOfTarget.get(), crate);
  EXPECT_EQ(crate->transform().parent(), &sensor->transform());
  EXPECT_EQ(events.lines, (std::vector<std::string>{"onPickup", "spot.onPickup"}));

  testsupport::runFor(engine, 1.0);
  Vec3 carried = crate->transform().position();
  op->MoveDown();
  testsupport::runUntil(
      engine, [&] { return !detector->isLifting; }, 3.0);
  EXPECT_LE(op->normalPos, ForkliftOperation::kLowShare + 0.01f);
  EXPECT_EQ(crate->transform().parent(), nullptr);  // stays where it was set down
  EXPECT_LT(crate->transform().position().y, carried.y);
  EXPECT_EQ(events.count("onDropDown"), 1u);
  // Untagged for three seconds, so that the arms do not rise again at once.
  EXPECT_EQ(pocket->tag(), "Untagged");
  seconds(2.9);
  EXPECT_EQ(pocket->tag(), "Untagged");
  seconds(0.2);
  EXPECT_EQ(pocket->tag(), "Forkliftable");
}

TEST_F(AutoForklift, DropOffSpotSnapsTheCarriedLoadAndIgnoresAnEmptyDetector) {
  auto& drop = destination("Bay", "Untagged", {10, 3, 5});
  drop.transform().setEulerAngles({0, 90, 0});
  auto& bay = drop.addComponent<DropdownPosition>();
  events.listen(bay.onDroppedHere, "onDroppedHere");
  moveTo(*truck, {10, 3, 5});  // nothing carried
  EXPECT_TRUE(events.lines.empty());
  moveTo(*truck, {-10, 0, 0});

  push(*pocket);
  frames(1);
  moveTo(*truck, {0, 0.5f, 0});
  ASSERT_TRUE(detector->isLifting);
  moveTo(*truck, {10, 3, 5});
  EXPECT_FALSE(detector->isLifting);
  EXPECT_EQ(crate->transform().parent(), nullptr);
  EXPECT_NEAR(glm::length(crate->transform().position() - Vec3(10, 3, 5)), 0.0f, 1e-4f);
  EXPECT_LT(angleBetween(crate->transform().rotation(), drop.transform().rotation()), 0.01f);
  EXPECT_EQ(events.lines,
            (std::vector<std::string>{"onPickup", "spot.onPickup", "onDropDown", "onDroppedHere"}));
}

TEST_F(AutoForklift, DropZoneShowsThePanelAndACarIsPlacedOnceTheArmsAreDown) {
  auto& zone = destination("Zone", "DropDown", {20, 0, 0});
  zone.getComponent<BoxCollider>()->size = {6, 4, 6};
  auto& car = movingVolume("Car", "DemoCar", {20, 0, 1.2f});
  auto& bayObj = destination("Bay", "Untagged", {20, 0, 0});
  auto& bay = bayObj.addComponent<DropdownPosition>();
  events.listen(bay.onDroppedHere, "onDroppedHere");
  physicsSteps(3);
  EXPECT_FALSE(bay.check);  // arms never went down in a drop zone

  op->upperLiftCheck = true;
  setArms(1.7f);
  frames(1);
  EXPECT_FALSE(upperHand->activeSelf());  // the arms reached 1.6
  op->liftUp = true;
  moveTo(*truck, {20, 0, 0});
  EXPECT_FALSE(panel->activeSelf());  // ignored while liftUp
  moveTo(*truck, {-10, 0, 0});
  op->liftUp = false;
  moveTo(*truck, {20, 0, 0});
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(lowerHand->activeSelf());
  EXPECT_TRUE(op->downLiftCheck);
  physicsSteps(2);
  EXPECT_FALSE(bay.check);

  push(*pocket);
  op->MoveDown();
  testsupport::runUntil(
      engine, [&] { return op->yPosition; }, 3.0);
  EXPECT_LE(armsY(), ForkliftOperation::kLowArms);
  physicsSteps(2);
  EXPECT_TRUE(bay.check);
  EXPECT_NEAR(glm::length(car.transform().position() - Vec3(20, 0, 0)), 0.0f, 1e-4f);
  car.transform().setPosition({20, 0, 1});
  physicsSteps(3);  // once per spot
  EXPECT_EQ(events.count("onDroppedHere"), 1u);
  EXPECT_NEAR(car.transform().position().z, 1.0f, 1e-5f);
}

TEST_F(AutoForklift, SpotOfTheForkliftItselfIsNotLifted) {
  LogCapture logs;
  auto& own = movingVolume("OwnSpot", "Forkliftable", {0, 0, 0}, truck);
  detector->LiftUp(*own.getComponent<Collider>());
  EXPECT_FALSE(detector->isLifting);
  EXPECT_EQ(truck->transform().parent(), nullptr);
  EXPECT_TRUE(logs.containsError("belongs to the forklift"));
}

}  // namespace
}  // namespace at::machinetest
