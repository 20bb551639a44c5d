// The flying truck: take-off, the automatic climb, pitch and bank with their
// levelling, landing until the front-left wheel touches, and a change of
// truck in flight.
#include "StuntFixture.h"
#include "vehicles/flying/flyingTruck.h"

using namespace stunttest;

namespace {

// Binds a flight component, on an object of its own, to a tagged truck and four panels. Tests call
// the handlers directly, step time, then read the component's public state.
class FlyingTruck : public StuntScene {
 protected:
  void SetUp() override {
    // The unqualified name is the StuntScene builder, which also makes this truck the camera's
    // target and the switcher's driven vehicle. The component under test is at::flyingTruck.
    truck = &flyingTruck();
    auto& flightObject = engine.createObject("Flight");
    flight = &flightObject.addComponent<at::flyingTruck>();
    flight->player = &truck->gameObject();
    flight->playerTransform = &truck->gameObject();
    flyButton = &panel("Fly");
    // panel() makes hidden objects, so the two that belong to driving on the ground are shown by
    // hand. Otherwise the checks that take-off hides them would prove nothing.
    flyButton->setActive(true);
    landButton = &panel("Land");
    pitch = &panel("Pitch");
    driving = &panel("CarControls");
    driving->setActive(true);
    flight->startFlyButton = flyButton;
    flight->startLandingButton = landButton;
    flight->flyingButtons = {pitch};
    flight->drivingButtons = {driving};
    // Runs the first frame, so the truck and the panels have to be assigned before it.
    start();
    seconds(3.1);  // the truck's parts are collected 3 s after start
  }
  at::Transform& body() { return truck->transform(); }
  // Euler angles read from 0 to 360, so a reading of 350 becomes -10. Negative means nose up,
  // positive nose down.
  float pitchNow() {
    float x = body().eulerAngles().x;
    return x > 180 ? x - 360 : x;
  }

  at::VehicleController* truck = nullptr;
  at::flyingTruck* flight = nullptr;
  at::GameObject* flyButton = nullptr;
  at::GameObject* landButton = nullptr;
  at::GameObject* pitch = nullptr;
  at::GameObject* driving = nullptr;
};

TEST_F(FlyingTruck, CollectsTheTrucksTaggedPartsAndFoldsTheWings) {
  ASSERT_EQ(flight->flyingObjects.size(), 1u);
  EXPECT_EQ(flight->flyingObjects[0]->name(), "WingRig");
  ASSERT_EQ(flight->wings.size(), 2u);
  EXPECT_EQ(flight->exhausts.size(), 1u);
  ASSERT_TRUE(flight->truckRayCastManager);
  EXPECT_EQ(flight->truckRayCastManager->name(), "Nose");
  auto* pushBack = truck->getComponent<at::truckCollision>();
  EXPECT_EQ(flight->truckCollisionManager.get(), pushBack);
  EXPECT_EQ(pushBack->_flyingTruck.get(), flight);
  EXPECT_EQ(pushBack->player.get(), &truck->gameObject());
  // 16 is the camera distance the builder gives a truck; the zoom checks below start from it.
  EXPECT_FLOAT_EQ(flight->cameraDistanceOrig, 16.0f);
  for (const auto& w : flight->wings) EXPECT_FALSE(w->activeSelf());
}

TEST_F(FlyingTruck, TakeOffTurnsTheTruckIntoAnAircraftThatClimbsForTwoSeconds) {
  const at::Vec3 ground = body().position();
  flight->startFlying();
  EXPECT_FALSE(truck->enabled());
  EXPECT_EQ(truck->rigidbody()->constraints, at::RigidbodyConstraints::FreezeAll);
  EXPECT_TRUE(pitch->activeSelf());
  EXPECT_FALSE(driving->activeSelf());
  EXPECT_FALSE(flyButton->activeSelf());
  EXPECT_TRUE(landButton->activeSelf());
  for (const auto& w : flight->wings) EXPECT_TRUE(w->activeSelf());
  EXPECT_TRUE(flight->truckRayCastManager->enabled());
  EXPECT_TRUE(flight->flyingObjects[0]->getComponent<at::Animator>()->getBool("startFlying"));
  // Child 0 is the jet, which the builder leaves hidden, so only take-off can have shown it.
  EXPECT_TRUE(flight->exhausts[0]->transform().child(0)->gameObject().activeSelf());

  seconds(1);
  EXPECT_TRUE(flight->startXRotation);  // the climb
  EXPECT_LT(pitchNow(), -5.0f);         // nose up
  seconds(1.05);
  EXPECT_FALSE(flight->startXRotation);  // 2 s on, the climb hands over
  EXPECT_TRUE(flight->resetXRotation);
  EXPECT_GT(body().position().y, ground.y + 10.0f);
  EXPECT_GT(body().position().z, ground.z + 25.0f);  // flying on meanwhile
  // The camera pulls back 6 units from 3 s after take-off, over 2 s.
  EXPECT_FLOAT_EQ(camera->TPSDistance, 16.0f);
  // Brings the flight to 5.15 s, just past the 3 s wait plus the 2 s pull-back, so the distance
  // has reached 16 + 6 = 22.
  seconds(3.1);
  EXPECT_NEAR(camera->TPSDistance, 22.0f, 0.01f);
  EXPECT_TRUE(flight->inFlyMode);
}

TEST_F(FlyingTruck, APitchHeldDuringTheClimbStopsWhenTheClimbWouldHaveEnded) {
  flight->startFlying();
  seconds(0.5);
  flight->onPointerDownX(1);  // dive, while the climb's end is still due
  EXPECT_FALSE(flight->autoFlight);
  // 1.9 s into the flight, the climb's end has not come yet; the next 0.2 s carries it past the 2
  // s mark.
  seconds(1.4);
  EXPECT_TRUE(flight->startXRotation);
  seconds(0.2);  // 2 s after the climb began
  EXPECT_FALSE(flight->startXRotation);
  EXPECT_TRUE(flight->resetXRotation);
}

// A nose-up pitch reads just under 360: the levelling must still end.
TEST_F(FlyingTruck, ReleasedPitchAndBankLevelOutKeepingTheNewHeading) {
  flight->startFlying();
  // Waits out the 2 s climb first, since its pending end would cut short a pitch held now.
  seconds(2.5);
  for (int value : {0, 1}) {
    SCOPED_TRACE(value == 0 ? "climb" : "dive");
    flight->onPointerDownX(value);
    seconds(1.5);
    EXPECT_GT(std::abs(pitchNow()), 8.0f);
    flight->onPointerUpX();
    seconds(8);
    EXPECT_FALSE(flight->resetXRotation);
    EXPECT_LT(std::abs(pitchNow()), 1.0f);
  }
  const float heading = body().eulerAngles().y;
  flight->onPointerDownZ(0);  // bank right
  seconds(1);
  const at::Vec3 banked = body().eulerAngles();
  // A bank to the right counts down from 360, so above 300 means less than 60 degrees of roll.
  EXPECT_GT(banked.z, 300.0f);  // right wing down
  EXPECT_NEAR(banked.y, heading + 40.0f, 3.0f);
  flight->onPointerUpZ();
  seconds(8);
  EXPECT_FALSE(flight->resetZRotation);
  const at::Vec3 level = body().eulerAngles();
  // Level may be approached from either side of zero, so 0.5 and 359.5 both pass.
  EXPECT_TRUE(level.z < 1.0f || level.z > 359.0f);
  // Compared with the heading at release, not the one before the bank: levelling must not undo the
  // turn.
  EXPECT_NEAR(level.y, banked.y, 0.5f);
}

TEST_F(FlyingTruck, LandingSinksTheTruckUntilItsFrontLeftWheelTouchesThenFoldsTheWings) {
  flight->startFlying();
  seconds(4);
  const float height = body().position().y;
  flight->startLanding();
  EXPECT_TRUE(truck->enabled());
  EXPECT_TRUE(flyButton->activeSelf());
  EXPECT_FALSE(landButton->activeSelf());
  EXPECT_FALSE(pitch->activeSelf());
  EXPECT_TRUE(driving->activeSelf());
  EXPECT_FALSE(flight->truckRayCastManager->enabled());
  EXPECT_FALSE(flight->flyingObjects[0]->getComponent<at::Animator>()->getBool("startFlying"));
  // At 4 s the pull-back is under way, and no frame has run since startLanding(), so the distance
  // is put back at once rather than eased.
  EXPECT_FLOAT_EQ(camera->TPSDistance, 16.0f);
  seconds(0.5);
  EXPECT_LT(body().position().y, height - 3.0f);
  // Waits on the flag because the time to sink depends on the height reached.
  ASSERT_TRUE(testsupport::runUntil(
      engine, [&] { return !flight->inLandingMode; }, 10));
  EXPECT_TRUE(truck->frontLeftWheelGrounded());
  EXPECT_LT(body().position().y, 0.5f);
  EXPECT_TRUE(truck->rigidbody()->useGravity);
  for (const auto& w : flight->wings) EXPECT_FALSE(w->activeSelf());
  // The truck stays where it touched down: its axes are the level's to free.
  EXPECT_EQ(truck->rigidbody()->constraints, at::RigidbodyConstraints::FreezeAll);
}

// Touchdown ends the frame's update: neither the levelling nor a pending
// climb runs in that frame.
TEST_F(FlyingTruck, LandingWithTheWheelAlreadyOnTheGroundEndsInTheFirstFrame) {
  seconds(0.5);
  ASSERT_TRUE(truck->frontLeftWheelGrounded());
  // Both flags are set by hand so that skipped work shows: levelling left undone keeps
  // resetXRotation true, and a climb not begun leaves autoFlightCallOnce false.
  flight->resetXRotation = true;
  flight->autoFlight = true;
  const at::Vec3 before = body().position();
  flight->startLanding();
  frames(1);
  EXPECT_FALSE(flight->inLandingMode);
  EXPECT_TRUE(flight->resetXRotation);
  EXPECT_FALSE(flight->autoFlightCallOnce);
  EXPECT_FALSE(flight->startXRotation);
  EXPECT_LT(glm::distance(body().position(), before), 0.01f);
}

TEST_F(FlyingTruck, ChangingTrucksInFlightCollectsTheNewTrucksPartsAndTakesOffAgain) {
  flight->startFlying();
  seconds(1);
  at::VehicleController& second = flyingTruck({20, 0, 0}, "SecondTruck");
  // Both references must point to the new truck before VehicleChanged(), which collects its parts
  // within the call, without the 3 s wait after start.
  flight->player = &second.gameObject();
  flight->playerTransform = &second.gameObject();
  flight->VehicleChanged();
  ASSERT_EQ(flight->wings.size(), 2u);
  // Both trucks carry the same tags and the same number of wings, so only parentage shows whose
  // parts were collected.
  for (const auto& w : flight->wings) EXPECT_TRUE(w->transform().isChildOf(second.transform()));
  EXPECT_TRUE(flight->truckRayCastManager->transform().isChildOf(second.transform()));
  EXPECT_FALSE(second.enabled());
  EXPECT_EQ(second.rigidbody()->constraints, at::RigidbodyConstraints::FreezeAll);
  const float z = second.transform().position().z;
  seconds(1);
  // Covering ground without a second startFlying() shows that the change itself resumed the
  // flight.
  EXPECT_GT(second.transform().position().z, z + 10.0f);
}

TEST_F(FlyingTruck, StopFlyingHoversAndACollisionPushesBack) {
  flight->startFlying();
  // Lets the automatic climb finish, so that the hover is measured without it.
  seconds(2.5);
  flight->stopFlying();
  const at::Vec3 hover = body().position();
  seconds(1);
  EXPECT_LT(std::abs(body().position().z - hover.z), 0.5f);
  // Set just before the hit, so the retreat is measured from a known speed.
  flight->translationSpeed = 10;
  flight->collisionDetected();
  EXPECT_FALSE(flight->inFlyMode);
  seconds(1);
  EXPECT_LT(body().position().z, hover.z - 15.0f);  // backed off along its axis
}

}  // namespace
