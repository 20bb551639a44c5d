// The dog of the game's content on a flat lawn: it runs, turns and stops on
// every control the vehicles take (game pad, and the on-screen buttons,
// steering wheel and tilt), its legs go from idle to trot to gallop with its
// speed and back, it climbs a bridge ramp, and a wall stops it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "modes/dog/DogAnimationScript.h"
#include "modes/dog/DogController.h"
#include "platform/anim/Animator.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/MobileInputButtons.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/Frames.h"

namespace at {
namespace {

using testsupport::kFrame;

class DogTemplate : public ::testing::Test {
 protected:
  DogTemplate() {
    log::setEcho(false);
    installPlugins(engine);
    library = std::make_shared<ContentLibrary>(AT_MODES_TEST_CONTENT);
    engine.setLayerNames(library->layers());
    engine.setSceneSource(library);
    auto& ground = engine.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {400, 1, 400};
    dog = engine.instantiate(engine.findTemplate("dog/dog"), {0, 0, 0}, quatFromEuler({0, 0, 0}));
    if (!dog) throw std::runtime_error("the dog template did not build");
    legs = dog->getComponent<DogController>();
    anim = dog->getComponent<Animator>();
    input().setGamepadConnected(true);
  }
  ~DogTemplate() override { log::setEcho(true); }

  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }
  std::string state() const { return anim->currentStateName(); }
  Vec3 where() const { return dog->transform().position(); }
  float heading() const {
    const Vec3 f = dog->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  Engine engine;
  std::shared_ptr<ContentLibrary> library;
  GameObject* dog = nullptr;
  DogController* legs = nullptr;
  Animator* anim = nullptr;
};

TEST_F(DogTemplate, TheGaitFollowsTheSpeedUpAndDown) {
  seconds(0.5);
  EXPECT_EQ(state(), "Idle");
  EXPECT_EQ(dog->tag(), "Player");
  input().setGamepadAxis("righttrigger", 1);
  seconds(0.3);
  EXPECT_EQ(state(), "Trot");
  seconds(1.5);
  EXPECT_EQ(state(), "Run");
  EXPECT_NEAR(legs->speed(), legs->runSpeed, 0.2f);
  EXPECT_GT(where().z, 5.0f);
  EXPECT_NEAR(where().x, 0.0f, 0.05f);
  EXPECT_NEAR(anim->getFloat("speed"), legs->runSpeed / DogAnimationScript::kFullSpeed, 0.05f);

  // Letting go: the dog stops within half a second, its gait a little later.
  input().setGamepadAxis("righttrigger", 0);
  seconds(0.6);
  EXPECT_LT(legs->speed(), 0.05f);
  EXPECT_EQ(state(), "Trot");
  seconds(1.0);
  EXPECT_EQ(state(), "Idle");
  EXPECT_LT(legs->speed(), 0.05f);
}

TEST_F(DogTemplate, EveryControlSchemeSteersIt) {
  // The on-screen controls of a level: pedals and steering as the scheme has them.
  auto& rig = engine.createObject("Controls");
  auto& buttons = rig.addComponent<MobileInputButtons>();
  auto pedal = [&](const char* name) {
    auto& b = engine.createObject(name, &rig).addComponent<Button>();
    return Ref<Button>(&b);
  };
  buttons.gasButton = pedal("Run");
  buttons.brakeButton = pedal("Back");
  buttons.leftButton = pedal("Left");
  buttons.rightButton = pedal("Right");
  buttons.handbrakeButton = pedal("Sit");
  buttons.steeringWheel = &engine.createObject("Wheel", &rig).addComponent<SteeringWheelControl>();
  legs->controlsRig = &rig;
  input().setGamepadConnected(false);

  struct Case {
    MobileControlScheme scheme;
    const char* name;
  };
  for (const Case& c :
       {Case{MobileControlScheme::TouchScreen, "buttons"}, Case{MobileControlScheme::SteeringWheel, "wheel"},
        Case{MobileControlScheme::Gyro, "tilt"}}) {
    SCOPED_TRACE(c.name);
    VehicleSettingsData::of(engine).mobileControlScheme = c.scheme;
    dog->getComponent<Rigidbody>()->setPosition({0, 0, 0});
    dog->getComponent<Rigidbody>()->setRotation(quatFromEuler({0, 0, 0}));
    seconds(0.5);
    buttons.gasButton->pointerDown();
    seconds(1);
    EXPECT_GT(legs->speed(), 4.0f);
    const float before = heading();
    if (c.scheme == MobileControlScheme::TouchScreen) buttons.rightButton->pointerDown();
    if (c.scheme == MobileControlScheme::SteeringWheel) {
      buttons.steeringWheel->press();
      buttons.steeringWheel->turnTo(270);
    }
    if (c.scheme == MobileControlScheme::Gyro) input().setAcceleration({0.5f, 0, 0});
    seconds(0.5);
    EXPECT_GT(wrapAngle(heading() - before), 20.0f);  // to the right
    buttons.rightButton->pointerUp();
    buttons.steeringWheel->release();
    input().setAcceleration({0, 0, 0});
    buttons.gasButton->pointerUp();
    buttons.handbrakeButton->pointerDown();
    seconds(0.6);
    EXPECT_LT(legs->speed(), 0.1f);  // sit
    buttons.handbrakeButton->pointerUp();
  }

  // With the controls hidden (the intro, the pause, the goal) the dog stands.
  rig.setActive(false);
  input().setGamepadConnected(true);
  input().setGamepadAxis("righttrigger", 1);
  const Vec3 at = where();
  seconds(1);
  EXPECT_LT(glm::length(where() - at), 0.05f);
}

TEST_F(DogTemplate, ItClimbsARampAndAWallStopsIt) {
  // A bridge's ramp 4 m long up to 0.8 m, then its deck.
  auto& ramp = engine.createObject("Ramp");
  ramp.transform().setPosition({0, 0.4f, 6});
  auto& wedge = ramp.addComponent<MeshCollider>();
  wedge.size = {3, 0.8f, 4};
  auto& deck = engine.createObject("Deck");
  deck.transform().setPosition({0, 0.7f, 12});
  deck.addComponent<BoxCollider>().size = {3, 0.2f, 8};
  auto& wall = engine.createObject("Wall");
  wall.transform().setPosition({0, 1.8f, 17});
  wall.addComponent<BoxCollider>().size = {6, 2, 0.4f};

  input().setGamepadAxis("righttrigger", 1);
  seconds(2.2);
  EXPECT_GT(where().y, 0.7f);  // up on the deck
  EXPECT_TRUE(legs->grounded());
  seconds(2);
  EXPECT_LT(where().z, 16.8f);  // held by the wall
  EXPECT_GT(where().z, 15.5f);
  EXPECT_LT(legs->signedSpeed(), 2.0f);  // and no longer pushing at full run
}

// The next-level button loads the next scene number: the dog levels must
// follow each other in the build list, and the park they add must be there.
TEST(DogBuildList, TheDogLevelsAreConsecutiveScenesAndTheParkIsListed) {
  log::setEcho(false);
  Engine engine;
  auto library = std::make_shared<ContentLibrary>(AT_MODES_TEST_CONTENT);
  ASSERT_TRUE(library->indexOf("DogPark"));
  auto first = library->indexOf("Dog1");
  ASSERT_TRUE(first);
  for (int n = 2; n <= 6; ++n) {
    auto index = library->indexOf("Dog" + std::to_string(n));
    ASSERT_TRUE(index) << n;
    EXPECT_EQ(*index, *first + n - 1) << "Dog" << n;
  }
  log::setEcho(true);
}

}  // namespace
}  // namespace at
