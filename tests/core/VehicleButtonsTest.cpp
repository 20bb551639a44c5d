// The engine, headlight and driving-control buttons, and the driver's
// control at the end of the opening, on a vehicle of the vehicle package.
#include "LevelFixture.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/MobileInputButtons.h"
#include "platform/vehicle/VehicleController.h"

using namespace coretest;
namespace keys = at::keys;

namespace {

// A truck with its lights on a child object, registered as the player before the controller is
// built. G::playerRef is static and outlives the test's engine, so the destructor clears it;
// otherwise the next test would start with a reference to a truck that is gone.
class VehicleButtons : public LevelTest {
 protected:
  VehicleButtons() {
    auto& truck = engine.createObject("Truck");
    vehicle = &truck.addComponent<at::VehicleController>();
    auto& body = engine.createObject("Body", &truck);
    lights = &body.addComponent<at::LightController>();
    lights->frontLights.reset(&engine.createObject("Beams", &body));
    G::playerRef.reset(&truck);
  }
  ~VehicleButtons() override { G::playerRef.reset(); }
  at::VehicleController* vehicle = nullptr;
  at::LightController* lights = nullptr;
};

// A frame of the opening must not hand over control; the skip that ends it does.
TEST_F(VehicleButtons, OpeningEndGivesTheDriverControl) {
  vehicle->setCanControl(false);
  build();
  frames(1);
  EXPECT_FALSE(vehicle->canControl);
  gc->SkipPressed();
  EXPECT_TRUE(vehicle->canControl);
}

TEST_F(VehicleButtons, EngineStartsOnlyWhileWaitingForItAndStopsOnlyInPlay) {
  playing([&](G& g) { g.vehicleController.reset(vehicle); });
  // Gives a known starting point, with the engine off, so the next check can show that
  // ToggleEngine() does nothing in play.
  vehicle->stopEngine();
  gc->ToggleEngine();  // in play: not waiting for the engine
  EXPECT_FALSE(vehicle->engineStarting() || vehicle->engineRunning());
  gc->currentState = State::isWaitForStart;
  gc->ToggleEngine();
  // Starting takes time, so right after the button either flag will do; two seconds later the
  // engine has to be running.
  EXPECT_TRUE(vehicle->engineStarting() || vehicle->engineRunning());
  seconds(2);
  EXPECT_TRUE(vehicle->engineRunning());
  gc->toggleEngineOff();  // not in play
  EXPECT_TRUE(vehicle->engineRunning());
  // Returns the level to play, the one state in which toggleEngineOff() stops the engine; the same
  // call just above had no effect.
  gc->HardApplyGameplaystate();
  gc->toggleEngineOff();
  EXPECT_FALSE(vehicle->engineRunning());
}

TEST_F(VehicleButtons, HeadlightButtonTogglesThePlayerVehiclesLights) {
  playing();
  // Beams is created active, so the first check relies on the frames run so far having switched it
  // off.
  frames(1);
  EXPECT_FALSE(lights->frontLights->activeSelf());
  gc->FrontLights_toggle();
  EXPECT_TRUE(lights->isOn);
  EXPECT_TRUE(lights->frontLights->activeSelf());
  gc->FrontLights_toggle();
  EXPECT_FALSE(lights->frontLights->activeSelf());
}

// The buttons are disabled in both cases, but the wheel is hidden only when the stored control is
// "Steering".
TEST_F(VehicleButtons, DrivingControlsSwitchOffAndHideTheWheelWhenAsked) {
  for (const char* control : {"", "Steering"}) {
    SCOPED_TRACE(control);
    at::Engine fresh;
    fresh.setSceneSource(std::make_shared<EmptyScenes>());
    fresh.loadSceneNow(1);
    fresh.prefs().setString(keys::Control, control);
    fresh.prefs().setInt(keys::Controls, 1);  // the steering-wheel scheme shows the wheel
    auto& controls = fresh.createObject("Controls");
    auto& buttons = controls.addComponent<at::MobileInputButtons>();
    auto& wheel = fresh.createObject("Wheel", &controls);
    buttons.steeringWheel.reset(&wheel.addComponent<at::SteeringWheelControl>());
    auto& g = fresh.createObject("GameController").addComponent<G>();
    fresh.frame(kFrame);
    // Nothing here assigns mobileInputSystem: the controller finds the buttons itself during the
    // first frame. The second frame comes before the check that the wheel is showing, without
    // which its hiding would prove nothing.
    ASSERT_EQ(g.mobileInputSystem.get(), &buttons);
    fresh.frame(kFrame);
    ASSERT_TRUE(wheel.activeSelf());
    g.ControlsDeActive();
    EXPECT_FALSE(buttons.enabled());
    EXPECT_EQ(wheel.activeSelf(), std::string(control) != "Steering");
  }
}

}  // namespace
