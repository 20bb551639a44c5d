// The other pieces of a parking level: brake lights, the gate barrier, the
// clear volume, the reverse bay's facing check and the small scene fixes.
#include "ParkingFixture.h"
#include "modes/parking/BrakeLights.h"
#include "modes/parking/ParkingClear.h"
#include "modes/parking/ParkingGate.h"
#include "modes/parking/SceneFixes.h"
#include "modes/parking/parkingCollision.h"
#include "platform/anim/Animation.h"
#include "platform/vehicle/VehicleController.h"
#include "testkit/TestKit.h"
#include "transport/ChangePlayerVehicle.h"
#include "transport/FinalDestination.h"

using namespace parkingtest;

namespace {

// Checks each small parking component on its own, on objects built in the fixture's empty level. A
// test adds the component, sets its references, steps one frame so that it can start, then mostly
// calls its trigger or pedal methods directly in place of the physics or the controls. Results are
// read back from the scene: lamp intensities, the arm's angle, active flags, the car's
// constraints. The fixture's car, tagged "Player", stands for the driver, and objects without that
// tag must be ignored.
class ParkingPieces : public ParkingScene {
 protected:
  at::BoxCollider& zone(at::GameObject& o, at::Vec3 size) {
    auto& z = o.addComponent<at::BoxCollider>();
    z.isTrigger = true;
    z.size = size;
    return z;
  }
};

TEST_F(ParkingPieces, BrakeLightsLightTheDrivenCarsMaterial) {
  // The switcher stays inactive and serves as a holder for currentVehicle, which the test sets by
  // hand.
  auto& switcherObject = engine.createObject("Switcher");
  switcherObject.setActive(false);
  auto& switcher = switcherObject.addComponent<at::ChangePlayerVehicle>();
  auto& lightsObject = engine.createObject("BrakeLights");
  auto& transport = lightsObject.addComponent<at::BrakeLightsController>();
  auto& parkingMode = lightsObject.addComponent<at::BrakeLightsControllerParkingMode>();
  std::vector<at::MaterialRef> lamps;
  // Names count from 1 but the list from 0, so lamps[1] is "BrakeLight2".
  for (int i = 1; i <= 5; ++i) lamps.push_back(material("BrakeLight" + std::to_string(i)));
  lamps[1]->setFloat("_Intensity", 4);  // left lit by an earlier level
  for (auto* c : {static_cast<at::BrakeLightsController*>(&transport),
                  static_cast<at::BrakeLightsController*>(&parkingMode)}) {
    // Both controllers share the same five materials, so each press must be released before the
    // other controller is tried.
    c->changePlayerVehicle.reset(&switcher);
    c->_brakeLights = lamps;
  }
  frames(1);
  EXPECT_EQ(lamps[1]->getFloat("_Intensity"), 0);  // every lamp starts dark

  auto& index = car->addComponent<at::BrakeMatIndex>();
  auto& counter = car->addComponent<at::parkingCollision>();
  switcher.currentVehicle.reset(car);
  struct Case {
    int brakeIndex;
    int entry;  // -1: none lights
    float lit;
  };
  // The index counts from 1: 5 lights entry 4 at 2.5, while 2 lights entry 1 at 4. Zero and
  // negative values must light nothing rather than reach outside the list.
  for (Case c : {Case{5, 4, 2.5f}, Case{2, 1, 4}, Case{1, 0, 4}, Case{0, -1, 0}, Case{-2, -1, 0}}) {
    for (bool parking : {false, true}) {
      SCOPED_TRACE(testing::Message() << "brake index " << c.brakeIndex << (parking ? " (parking)" : ""));
      // The parking controller reads BrakeMatIndex, the other one parkingCollision. The component
      // that should be ignored gets 3, which would light entry 2, an entry no case expects, so
      // reading the wrong one fails.
      index.BrakeIndex = parking ? c.brakeIndex : 3;
      counter.BrakeMaterialIndex = parking ? 3 : c.brakeIndex;
      at::BrakeLightsController& lights = parking ? parkingMode : transport;
      lights.BrakePressed();
      for (int e = 0; e < 5; ++e)
        EXPECT_EQ(lamps[static_cast<size_t>(e)]->getFloat("_Intensity"), e == c.entry ? c.lit : 0) << e;
      lights.BrakeReleased();
      for (int e = 0; e < 5; ++e) EXPECT_EQ(lamps[static_cast<size_t>(e)]->getFloat("_Intensity"), 0) << e;
    }
  }
  // A car without the component, or no car at all: nothing lights.
  switcher.currentVehicle.reset(&engine.createObject("Bare"));
  parkingMode.BrakePressed();
  switcher.currentVehicle.reset(nullptr);
  transport.BrakePressed();
  for (auto& m : lamps) EXPECT_EQ(m->getFloat("_Intensity"), 0);
}

TEST_F(ParkingPieces, BrakingOnAnyControlLightsTheLampsOfTheLevelsPlayer) {
  // No vehicle switcher (a mission-table level): the level's player car.
  auto& lightsObject = engine.createObject("BrakeLights");
  // changePlayerVehicle is left unset, so the car has to come from the static playerRef.
  auto& lights = lightsObject.addComponent<at::BrakeLightsController>();
  auto lamp = material("BrakeLight2");
  lights._brakeLights = {material("BrakeLight1"), lamp};
  auto& relay = lightsObject.addComponent<at::BrakePedalRelay>();
  relay.lights.reset(&lights);
  car->addComponent<at::parkingCollision>().BrakeMaterialIndex = 2;
  auto& vc = car->addComponent<at::VehicleController>();
  vc.canControl = false;
  at::GameControllerNEW::playerRef.reset(car);
  frames(1);
  vc.brakeInput = 1;  // the keyboard's down arrow, a pad's trigger or the pedal
  // Nothing calls BrakePressed here; the relay needs a frame to pass the new brakeInput on to the
  // lamps.
  frames(1);
  EXPECT_EQ(lamp->getFloat("_Intensity"), 4);
  vc.brakeInput = 0;
  frames(1);
  EXPECT_EQ(lamp->getFloat("_Intensity"), 0);
  // playerRef is static and outlives this test's engine, so it is cleared before the car goes.
  at::GameControllerNEW::playerRef.reset(nullptr);
}

TEST_F(ParkingPieces, GateArmOpensForThePlayerAndClosesBehindOverTwoSeconds) {
  auto& gateObject = engine.createObject("Gate");
  auto& gate = gateObject.addComponent<at::ParkingGate>();
  auto& arm = engine.createObject("Arm", &gateObject);
  gate.Barrier.reset(&arm);
  gate.Open = at::Vec3(0, 0, 80);
  gate.Close = at::Vec3(0, 0, 0);
  auto& stranger = engine.createObject("Traffic");
  auto& strangerBody = stranger.addComponent<at::BoxCollider>();
  frames(1);
  gate.onTriggerEnter(strangerBody);
  // Two seconds is the arm's full travel time, so a wrongly started opening would show by now.
  seconds(2);
  EXPECT_NEAR(arm.transform().localEulerAngles().z, 0, 1e-3);

  gate.onTriggerEnter(*car->getComponent<at::Collider>());
  seconds(1);
  const float halfway = arm.transform().localEulerAngles().z;
  // The wide bounds catch an arm that jumps or stalls without tying the test to an exact speed
  // curve.
  EXPECT_GT(halfway, 1);
  EXPECT_LT(halfway, 79);
  // The extra 0.05 s keeps frame rounding from ending the check just before the arm arrives.
  seconds(1.05);
  EXPECT_NEAR(arm.transform().localEulerAngles().z, 80, 1e-2);
  gate.onTriggerExit(*car->getComponent<at::Collider>());
  seconds(1);
  EXPECT_GT(arm.transform().localEulerAngles().z, 1);
  seconds(1.05);
  EXPECT_NEAR(arm.transform().localEulerAngles().z, 0, 1e-2);
}

TEST_F(ParkingPieces, ClearVolumeRunsItsEventForThePlayerOnly) {
  auto& target = engine.createObject("Target");
  auto& count = target.addComponent<at::testkit::TestCounter>();
  auto& goal = engine.createObject("Goal");
  auto& clear = goal.addComponent<at::ParkingClear>();
  at::EventBinding call;
  call.target.reset(&target);
  // The component and its operation are given by name, so both strings must match what TestCounter
  // goes by.
  call.component = "TestCounter";
  call.op = "Bump";
  clear.OnReached.addBinding(call);
  auto& stranger = engine.createObject("Traffic");
  auto& strangerBody = stranger.addComponent<at::BoxCollider>();
  frames(1);
  clear.onTriggerEnter(strangerBody);
  EXPECT_EQ(count.count, 0);
  clear.onTriggerEnter(*car->getComponent<at::Collider>());
  EXPECT_EQ(count.count, 1);
  // A direct call has no collider to check, so it raises the count from 1 to 2 whoever is near.
  clear.TriggerEvent();
  EXPECT_EQ(count.count, 2);
}

TEST_F(ParkingPieces, ReverseBayStartsOnlyForACarBackedInWithinFortyFiveDegrees) {
  struct Case {
    float carYaw;  // the bay faces yaw 0
    bool starts;
  };
  // 40 degrees either way is inside the limit and 50 is outside. A yaw of -40 is the same heading
  // as 320, so the comparison has to wrap round the circle.
  for (Case c : {Case{0, true}, Case{40, true}, Case{-40, true}, Case{50, false}, Case{180, false},
                 Case{-135, false}}) {
    SCOPED_TRACE(c.carYaw);
    auto& bay = engine.createObject("Bay");
    zone(bay, {3, 2, 5});
    auto& dest = bay.addComponent<at::FinalDestination>();
    dest.desiredTag = "Player";
    dest.reverseParking = true;
    frames(1);
    car->transform().setEulerAngles({0, c.carYaw, 0});
    // The previous case left the car frozen; without this reset the FreezeAll check below could
    // pass on the old value.
    car->getComponent<at::Rigidbody>()->constraints = at::RigidbodyConstraints::None;
    dest.onTriggerEnter(*car->getComponent<at::Collider>());
    EXPECT_EQ(dest.startTimer, c.starts);
    // The car is frozen at every angle, even when the timer does not start.
    EXPECT_EQ(car->getComponent<at::Rigidbody>()->constraints, at::RigidbodyConstraints::FreezeAll);
    engine.destroy(&bay);
    frames(1);
  }
}

TEST_F(ParkingPieces, SceneFixesHideTheGateAndTheLateWallAndBobTheMarker) {
  auto& sliding = engine.createObject("Sliding");
  sliding.setTag("SlidingGate");
  auto& fixes = engine.createObject("Fixes");
  fixes.addComponent<at::TurnOFFGate>();
  auto& removal = fixes.addComponent<at::SideWallRemoval>();
  auto& marker = engine.createObject("Marker");
  auto& anim = marker.addComponent<at::Animation>();
  at::AnimationClip clip;
  clip.name = "UpDownAnim";
  clip.length = 2;
  anim.clips.push_back(clip);
  // With automatic play off, the clip can only be running because PlayParkAnimation started it.
  anim.playAutomatically = false;
  marker.addComponent<at::PlayParkAnimation>();
  frames(1);
  EXPECT_FALSE(sliding.activeSelf());
  EXPECT_TRUE(anim.isPlaying("UpDownAnim"));
  // At a quarter of normal speed the 2 s clip takes 8 s.
  EXPECT_EQ(anim.clipSpeed("UpDownAnim"), 0.25f);
  // The environment brings its side wall a moment after the level starts.
  seconds(0.3);
  auto& wall = engine.createObject("Wall");
  wall.setTag("SideWall");
  EXPECT_TRUE(wall.activeSelf());
  // About 0.55 s have now passed since the start. A single search at the start would have missed
  // this wall, which did not exist for the first 0.3 s.
  seconds(0.25);
  EXPECT_FALSE(wall.activeSelf());
  EXPECT_EQ(removal.sideWall.get(), &wall);
}

}  // namespace
