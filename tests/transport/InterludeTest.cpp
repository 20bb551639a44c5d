// The interludes between the first and the second car of the car-driving levels.
#include <gtest/gtest.h>

#include <algorithm>

#include "TransportFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/VehicleController.h"

namespace transporttest {
namespace {

using namespace at;
using MT = CarTransportController::MissionType;
using GS = GameControllerNEW::GameState;

// The tests start level 2 with a single mission, skip its opening, raise CarParkedInTruck by hand
// and check the scene at once and again around the hand-over. Argument 1 is raised in the loading
// mission, argument 2 in the unloading one. Hand-over times count from t0, read right after the
// event, with one look just before the moment and one on it. Player, camera and level state are
// checked together, since a hand-over changes all of them.
VehicleController* controllerOf(GameObject* v) { return v->getComponent<VehicleController>(); }

// One such line is expected per hand-over, so the count tells two hand-overs from one where the
// final player, car 1 both times, cannot.
size_t skips(const LogCapture& logs) {
  return static_cast<size_t>(std::count_if(logs.lines().begin(), logs.lines().end(),
                                           [](const LogLine& l) { return l.text == "Skip Pressed"; }));
}

class Interlude : public TransportScene {
 protected:
  // The table holds one level-2 entry, so the lookup can only find the type under test. The skip
  // has to come before the event, because it is what puts the level into gameplay.
  double startAndOpen(MT type) {
    missions->missions = {mission(2, type)};
    startLevel(2);
    runFor(engine, 1.5);
    level->SkipPressed();  // the opening is over; the first car is being driven
    return engine.time().time;
  }
};

TEST_F(Interlude, FirstCarParkedCutsToTheIntroCameraAndHandsOverCarOneAfterFourSeconds) {
  startAndOpen(MT::LoadCarsInTruck);
  missions->CarParkedInTruck(1);
  const double t0 = engine.time().time;
  EXPECT_EQ(brain->defaultBlendStyle, CameraBlendStyle::Cut);
  // Each deck flag has an opposite: closing the top must clear OpenTop as well as set CloseTop.
  EXPECT_FALSE(deckAnimator()->getBool("OpenTop"));
  EXPECT_TRUE(deckAnimator()->getBool("CloseTop"));
  EXPECT_TRUE(deckAnimator()->getBool("OpenBottom"));
  EXPECT_FALSE(car(0)->activeSelf());
  EXPECT_TRUE(deckCar(0)->activeSelf());
  EXPECT_FALSE(gamePlayPanel->activeSelf());
  EXPECT_TRUE(initialCamera->activeSelf());
  EXPECT_FALSE(parkingStop(0)->activeSelf());
  EXPECT_TRUE(parkingStop(1)->activeSelf());
  EXPECT_TRUE(truck()->getComponent<Rigidbody>()->isKinematic);
  EXPECT_EQ(level->currentState, GS::readingInstrucion);
  EXPECT_FALSE(tempCamera->activeSelf());
  EXPECT_FLOAT_EQ(camera->TPSRotationDamping, 0.65f);

  // 18 letters at 0.07 s take 1.26 s, so the text is long complete here, while car 0 is still the
  // player although it is hidden.
  runUntil(engine, t0 + 3.95);
  EXPECT_EQ(typed(), "Now the second car");
  EXPECT_FALSE(car(1)->activeSelf());
  EXPECT_EQ(GameControllerNEW::playerRef.get(), car(0));
  runUntil(engine, t0 + 4.0);
  EXPECT_TRUE(car(1)->activeSelf());
  EXPECT_EQ(GameControllerNEW::playerRef.get(), car(1));
  EXPECT_TRUE(controllerOf(car(1))->enabled());
  EXPECT_TRUE(controllerOf(car(1))->canControl);
  EXPECT_EQ(camera->playerCar.get(), controllerOf(car(1)));
  EXPECT_TRUE(car(1)->getComponent<VehicleCameraConfig>()->enabled());
  EXPECT_EQ(brain->defaultBlendStyle, CameraBlendStyle::EaseIn);
  EXPECT_EQ(level->currentState, GS::isGamePlay);
  EXPECT_FALSE(initialCamera->activeSelf());
  EXPECT_TRUE(gamePlayPanel->activeSelf());
}

TEST_F(Interlude, SecondEventRestartsTheInterludeAndSchedulesASecondHandOver) {
  startAndOpen(MT::LoadCarsInTruck);
  missions->CarParkedInTruck(1);
  const double t0 = engine.time().time;
  runUntil(engine, t0 + 0.5);
  missions->CarParkedInTruck(1);
  // Starts the count at zero, so that the skip made in startAndOpen cannot add to it.
  logs.clear();
  // The restarted instruction is typed afresh, not mixed with the first one.
  runUntil(engine, t0 + 0.5 + 0.07 * 18 + 0.02);
  EXPECT_EQ(typed(), "Now the second car");
  // The second event, at 0.5 s, does not cancel the first hand-over: one falls due at 0 + 4 = 4.0
  // s, the other at 0.5 + 4 = 4.5 s.
  runUntil(engine, t0 + 4.0);
  EXPECT_EQ(skips(logs), 1u);
  runUntil(engine, t0 + 4.45);
  EXPECT_EQ(skips(logs), 1u);
  runUntil(engine, t0 + 4.5);
  EXPECT_EQ(skips(logs), 2u);
  EXPECT_EQ(GameControllerNEW::playerRef.get(), car(1));
}

TEST_F(Interlude, CarDrivenOffIsParkedAndCarZeroComesDownTwoSecondsLater) {
  startAndOpen(MT::UnloadCarsFromTruck);
  missions->CarParkedInTruck(2);
  const double t0 = engine.time().time;
  EXPECT_EQ(brain->defaultBlendStyle, CameraBlendStyle::Cut);
  EXPECT_FALSE(deckAnimator()->getBool("OpenBottom"));
  EXPECT_TRUE(deckAnimator()->getBool("CloseBottom"));
  EXPECT_TRUE(deckAnimator()->getBool("OpenTop"));
  EXPECT_FALSE(controllerOf(car(1))->enabled());
  EXPECT_FALSE(controllerOf(car(1))->canControl);
  EXPECT_FALSE(car(1)->getComponent<VehicleCameraConfig>()->enabled());
  EXPECT_FALSE(gamePlayPanel->activeSelf());
  EXPECT_TRUE(initialCamera->activeSelf());
  EXPECT_EQ(level->currentState, GS::readingInstrucion);
  // Car 0 is held still until the hand-over frees it two seconds later.
  EXPECT_TRUE(car(0)->getComponent<Rigidbody>()->isKinematic);

  runUntil(engine, t0 + 1.95);
  EXPECT_EQ(GameControllerNEW::playerRef.get(), car(1));
  runUntil(engine, t0 + 2.0);
  auto* rb = car(0)->getComponent<Rigidbody>();
  EXPECT_FALSE(rb->isKinematic);
  EXPECT_EQ(rb->constraints, RigidbodyConstraints::None);
  EXPECT_EQ(GameControllerNEW::playerRef.get(), car(0));
  EXPECT_TRUE(controllerOf(car(0))->canControl);
  EXPECT_EQ(camera->playerCar.get(), controllerOf(car(0)));
  EXPECT_EQ(brain->defaultBlendStyle, CameraBlendStyle::EaseIn);
  EXPECT_EQ(level->currentState, GS::isGamePlay);
}

TEST_F(Interlude, OtherArgumentsDoNothing) {
  startAndOpen(MT::LoadCarsInTruck);
  const auto style = brain->defaultBlendStyle;
  missions->CarParkedInTruck(3);
  missions->CarParkedInTruck(0);
  // Five seconds outlasts the longer of the two delays, 4 s, so a hand-over scheduled by mistake
  // would have shown by now.
  runFor(engine, 5);
  EXPECT_EQ(brain->defaultBlendStyle, style);
  EXPECT_TRUE(car(0)->activeSelf());
  EXPECT_EQ(GameControllerNEW::playerRef.get(), car(0));
  EXPECT_EQ(level->currentState, GS::isGamePlay);
}

}  // namespace
}  // namespace transporttest
