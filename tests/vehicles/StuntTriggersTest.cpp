// The stunt courses' trigger behaviours: the flip ramp, the roll trigger,
// the nitro strip, the reset zone and the finish.
#include "StuntFixture.h"
#include "platform/engine/Time.h"
#include "platform/store/SettingsStore.h"
#include "vehicles/stunts/CarStuntTrigger.h"
#include "vehicles/stunts/FlipTrig.h"
#include "vehicles/stunts/NitroBoostEffect.h"
#include "vehicles/stunts/carReset.h"
#include "vehicles/stunts/stuntsDestination.h"

using namespace stunttest;

namespace {

// ---- the flip ramp ----

class FlipRamp : public StuntScene {
 protected:
  // The car hangs in the air (no gravity), so that only the ramp turns it.
  void SetUp() override {
    car = &stuntCar({0, 30, 0});
    car->rigidbody()->useGravity = false;
    flip = &trigger<at::FlipTrig>("Flip", {0, 30, 50});  // clear of the car: entered by hand
    flip->isChangeCameraPosition = true;
    flip->zAxis = true;
    sound = &flip->gameObject().addComponent<at::AudioSource>();
    sound->setClip(at::AudioClip("jump"));
    start();
    seconds(0.3);  // FindPlayer
    startPose = car->transform().rotation();
  }
  void enter() { flip->onTriggerEnter(colliderOf(*car)); }
  float turned() const { return turnedBetween(startPose, car->transform().rotation()); }

  at::VehicleController* car = nullptr;
  at::FlipTrig* flip = nullptr;
  at::AudioSource* sound = nullptr;
  at::Quat startPose;
};

TEST_F(FlipRamp, SpinsOnceRoundWhileTheCameraPullsBackThenPutsItBack) {
  flip->speedOfFlips = 360;
  ASSERT_EQ(flip->playerTruck.get(), &car->gameObject());
  ASSERT_EQ(flip->drivingCamera.get(), camera);
  const float distance = camera->TPSDistance;
  enter();
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_TRUE(flip->startRotation);
  EXPECT_FLOAT_EQ(camera->rotationDamping(), at::FlipTrig::kSpinDamping);
  seconds(0.5);
  EXPECT_NEAR(turned(), 180.0f, 7.0f);
  EXPECT_NEAR(camera->TPSDistance, distance + flip->cameraTpsDistance, 0.01f);
  seconds(0.7);
  // A full turn but for the last partial step, about the car's own length.
  EXPECT_FALSE(flip->startRotation);
  EXPECT_FLOAT_EQ(flip->rotationleft, 0.0f);
  EXPECT_LT(turned(), 6.01f);
  EXPECT_NEAR(car->transform().forward().z, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(camera->rotationDamping(), at::FlipTrig::kNormalDamping);
  seconds(0.5);
  EXPECT_NEAR(camera->TPSDistance, distance, 0.01f);
}

TEST_F(FlipRamp, AStepLargerThanTheTurnTurnsNothingAndEndsAtOnce) {
  flip->speedOfFlips = 361.0f * 60.0f;  // more than 360 degrees in one frame
  enter();
  frames(1);
  EXPECT_FALSE(flip->startRotation);
  EXPECT_FLOAT_EQ(flip->rotationleft, 0.0f);
  EXPECT_LT(turned(), 0.01f);
}

TEST_F(FlipRamp, ASecondEntryDuringASpinChangesNothingAndOneAfterItSpinsNoMore) {
  flip->speedOfFlips = 360;
  enter();
  const float deadline = flip->maxTime;
  seconds(0.3);
  sound->stop();
  enter();  // still spinning: ignored
  EXPECT_FLOAT_EQ(flip->maxTime, deadline);
  EXPECT_FALSE(sound->isPlaying());
  seconds(1.2);
  ASSERT_FALSE(flip->startRotation);
  const at::Quat after = car->transform().rotation();
  const float distance = camera->TPSDistance;
  enter();  // the camera and the sound again, but no spin
  EXPECT_TRUE(sound->isPlaying());
  seconds(0.1);
  EXPECT_GT(camera->TPSDistance, distance);
  seconds(1);
  EXPECT_LT(turnedBetween(after, car->transform().rotation()), 0.01f);
  EXPECT_NEAR(camera->TPSDistance, distance, 0.01f);
}

TEST_F(FlipRamp, ASpinOutOfTimeStopsWhereItIsWithTheCameraStillBack) {
  flip->speedOfFlips = 90;
  flip->maxTime = 1;
  enter();
  seconds(2);
  EXPECT_NEAR(turned(), 90.0f, 2.0f);
  EXPECT_TRUE(flip->startRotation);  // never ended: the ramp does not spin again
  EXPECT_FLOAT_EQ(camera->rotationDamping(), at::FlipTrig::kSpinDamping);
  const at::Quat now = car->transform().rotation();
  enter();
  seconds(1);
  EXPECT_LT(turnedBetween(now, car->transform().rotation()), 0.01f);
}

TEST_F(FlipRamp, OnlyThePlayerSpinsAndTheWingsHideOnRequest) {
  flip->speedOfFlips = 360;
  car->gameObject().setTag("Untagged");
  enter();
  EXPECT_FALSE(flip->startRotation);
  wings->setActive(true);
  flip->disableWings();
  EXPECT_FALSE(wings->activeSelf());
  wings->setActive(true);
  flip->isActivateWings = false;
  flip->disableWings();
  EXPECT_TRUE(wings->activeSelf());
}

// ---- the roll trigger ----

TEST_F(StuntScene, RollTriggerRollsThePlayerAboutItsLengthOverItsDuration) {
  at::VehicleController& car = stuntCar({0, 30, 0});
  car.rigidbody()->useGravity = false;
  auto& roll = trigger<at::CarStuntTrigger>("Roll", {0, 30, 50});
  roll.carController = &car;
  start();
  const at::Quat before = car.transform().rotation();
  roll.onTriggerEnter(colliderOf(car));
  seconds(0.5);
  const float half = turnedBetween(before, car.transform().rotation());
  EXPECT_GT(half, 20.0f);
  EXPECT_LT(half, 160.0f);
  seconds(0.6);
  EXPECT_NEAR(turnedBetween(before, car.transform().rotation()), 180.0f, 0.5f);
  EXPECT_NEAR(car.transform().up().y, -1.0f, 1e-3f);      // on its back
  EXPECT_NEAR(car.transform().forward().z, 1.0f, 1e-3f);  // still heading on
}

// ---- the nitro strip ----

class NitroStrip : public StuntScene {
 protected:
  void SetUp() override {
    car = &stuntCar();
    // Behind the car, which the boost throws forward.
    nitro = &trigger<at::NitroBoostEffect>("Nitro", {0, 1, -50}, {13, 3, 6});
    sound = &nitro->gameObject().addComponent<at::AudioSource>();
    sound->setClip(at::AudioClip("nitro"));
    sound->setVolume(0.8f);
    sound->setLoop(true);
    nitro->nosSound = sound;
    nitro->effectForce = 600;
    nitro->wings = warning;
    start();
    seconds(2.1);  // findFlames
  }
  void enter() { nitro->onTriggerEnter(colliderOf(*car)); }
  void leave() { nitro->onTriggerExit(colliderOf(*car)); }
  bool boosting() const { return speedLines->engaged() && wings->activeSelf() && sound->isPlaying(); }

  at::VehicleController* car = nullptr;
  at::NitroBoostEffect* nitro = nullptr;
  at::AudioSource* sound = nullptr;
};

TEST_F(NitroStrip, ThrowsTheCarForwardWithTheWholeBoost) {
  ASSERT_EQ(nitro->drivingCamera.get(), camera);
  ASSERT_EQ(nitro->warpSpeed.get(), speedLines);
  enter();
  EXPECT_TRUE(boosting());
  frames(2);  // the push is spread over the next physics step
  // 600 m/s^2 over one 0.02 s step: 12 m/s forward, whatever the mass.
  EXPECT_NEAR(car->rigidbody()->velocity().z, 12.0f, 0.5f);
  seconds(2);
  EXPECT_NEAR(camera->minimumFOV, at::NitroBoostEffect::kBoostFov, 0.01f);
}

TEST_F(NitroStrip, LeavingWindsTheBoostDownTwoSecondsLater) {
  enter();
  seconds(1);
  leave();
  seconds(1.9);
  EXPECT_TRUE(boosting());
  seconds(0.2);  // the wind-down starts
  EXPECT_FALSE(speedLines->engaged());
  EXPECT_FALSE(wings->activeSelf());
  EXPECT_TRUE(sound->isPlaying());  // fading
  seconds(1.7);
  EXPECT_TRUE(sound->isPlaying());
  seconds(0.3);  // 4 s after leaving: faded out and stopped, the view back
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_NEAR(sound->volume(), 0.0f, 0.01f);
  EXPECT_NEAR(camera->minimumFOV, at::NitroBoostEffect::kNormalFov, 0.01f);
}

TEST_F(NitroStrip, ComingBackWithinTwoSecondsKeepsTheBoostAndTheSound) {
  enter();
  leave();
  seconds(1.5);
  enter();  // back on the strip before the wind-down
  seconds(1);
  EXPECT_TRUE(boosting());
  leave();
  seconds(4.1);  // this pass winds down, fades and stops...
  ASSERT_FALSE(sound->isPlaying());
  enter();  // ...and the next pass is heard at the sound's own volume
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_FLOAT_EQ(sound->volume(), 0.8f);
}

// ---- the reset zone ----

TEST_F(StuntScene, ResetZoneOffersTheButtonToTheDrivenCarAndPutsItBackStanding) {
  at::VehicleController& car = stuntCar({0, 0, 50});
  auto& other = engine.createObject("Crate");
  auto& crate = other.addComponent<at::BoxCollider>();
  auto& zone = trigger<at::carReset>("Pit", {0, 1.5f, 80}, {14, 3, 14});
  auto& button = panel("Reset");
  auto& point = engine.createObject("ResetPoint");
  point.transform().setPositionAndRotation({3, 4, -20}, at::quatFromEuler({0, 90, 0}));
  zone.resetButton = &button;
  zone.resetPoint = &point;
  start();
  zone.onTriggerEnter(crate);  // not the car in hand
  EXPECT_FALSE(button.activeSelf());
  zone.onTriggerEnter(colliderOf(car));
  EXPECT_TRUE(button.activeSelf());
  EXPECT_EQ(zone.currentVehicle.get(), &car.gameObject());
  zone.onTriggerExit(crate);  // anything leaving hides it, the car still in the pit
  EXPECT_FALSE(button.activeSelf());

  car.rigidbody()->setVelocity({0, -8, 20});
  zone.ResetFunction();
  EXPECT_EQ(car.transform().position(), at::Vec3(3, 4, -20));
  EXPECT_NEAR(car.transform().forward().x, 1.0f, 1e-4f);
  frames(2);
  EXPECT_LT(glm::length(car.rigidbody()->velocity()), 1.0f);
}

// ---- the finish ----

TEST_F(StuntScene, FinishStopsTheCarShowsTheCelebrationAndClearsOnceAfterItsTime) {
  at::VehicleController& car = stuntCar();
  auto& finish = trigger<at::stuntsDestination>("Finish", {0, 1, 50});
  auto& cutCamera = panel("FinishCamera");
  auto& fireworks = panel("Fireworks");
  auto& win = finish.gameObject().addComponent<at::AudioSource>();
  win.setClip(at::AudioClip("win"));
  finish.FinalCutSceneCam = &cutCamera;
  finish.FireWorks = &fireworks;
  finish.FinalCutSceneTime = 2;
  start();
  gc->SkipPressed();
  car.setCanControl(true);
  gc->presentLevelTimer = 3;  // crossing the line with 3 s to spare
  EXPECT_EQ(finish.winningSound.get(), &win);
  EXPECT_EQ(finish.gameManager.get(), gc);

  finish.onTriggerEnter(colliderOf(car));
  EXPECT_TRUE(finish.OnceTriggered);
  EXPECT_FALSE(car.engineRunning());
  EXPECT_FALSE(car.canControl);
  EXPECT_FLOAT_EQ(car.brakeInput, 1.0f);
  EXPECT_TRUE(cutCamera.activeSelf());
  EXPECT_TRUE(fireworks.activeSelf());
  EXPECT_TRUE(win.isPlaying());
  cutCamera.setActive(false);
  finish.onTriggerEnter(colliderOf(car));  // fires once
  EXPECT_FALSE(cutCamera.activeSelf());

  seconds(1.9);
  EXPECT_FALSE(shown(gc->FinalCamera));
  seconds(0.2);  // LevelClear: the final view, the panel 5 s on
  EXPECT_TRUE(shown(gc->FinalCamera));
  seconds(5.1);
  EXPECT_TRUE(shown(gc->levelClearDialogue));
  EXPECT_FALSE(shown(gc->gameOverDialogue));  // the clock stopped at the line
  EXPECT_EQ(engine.prefs().getInt("coins"), 500);
}

}  // namespace
