// The drone's flight through physics and its controls: a drone with a body
// stops at walls and the ground, and the drone under control answers the
// on-screen controls (named virtual buttons) and the pad's sticks.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/log/Log.h"
#include "platform/misc/Drone.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/Frames.h"

namespace droneflighttest {
namespace {

using namespace at;
using testsupport::frames;
using testsupport::runFor;

class DroneFlight : public ::testing::Test {
 protected:
  DroneFlight() {
    log::setEcho(false);
    GameObject& ground = engine.createObject("Ground");
    ground.transform().setPosition(Vec3(0, -1, 0));
    ground.addComponent<BoxCollider>().size = Vec3(200, 2, 200);
    GameObject& o = engine.createObject("Drone");
    o.transform().setPosition(Vec3(0, 3, 0));
    auto& body = o.addComponent<Rigidbody>();
    body.constraints = RigidbodyConstraints::FreezeRotation;
    o.addComponent<BoxCollider>().size = Vec3(1, 0.3f, 1);
    drone = &o.addComponent<DroneController>();
    drone->controlled = true;
    drone->playerControls = true;
    self = &o;
  }
  ~DroneFlight() override { log::setEcho(true); }
  Vec3 at() const { return self->transform().position(); }
  void hold(const char* button, double seconds) {
    VirtualInput::of(engine).pressButton(button);
    runFor(engine, seconds);
    VirtualInput::of(engine).releaseButton(button);
    frames(engine, 1);
  }

  Engine engine;
  DroneController* drone;
  GameObject* self;
};

TEST_F(DroneFlight, ItHoversWithoutInputAndAnswersTheOnScreenControls) {
  runFor(engine, 2);
  EXPECT_NEAR(at().y, 3.0f, 0.05f);  // no gravity pulls a flying drone down
  hold(DroneController::kForwardButton, 2);
  EXPECT_GT(at().z, 8.0f);
  EXPECT_NEAR(at().x, 0.0f, 0.05f);
  const float z = at().z;
  hold(DroneController::kUpButton, 1.5);
  EXPECT_GT(at().y, 6.0f);
  EXPECT_GT(at().z, z);  // it glides on a little as it slows
  runFor(engine, 3);
  const Vec3 still = at();
  runFor(engine, 1);
  EXPECT_NEAR(glm::length(at() - still), 0.0f, 0.05f);
  hold(DroneController::kTurnRightButton, 1);
  EXPECT_NEAR(self->transform().eulerAngles().y, drone->turnSpeed, 6.0f);
  hold(DroneController::kRightButton, 1);  // sideways, now along +x turned 90 degrees: -z
  EXPECT_LT(at().z, still.z - 2.0f);
}

TEST_F(DroneFlight, ThePadsSticksFlyItPastTheirDeadZone) {
  Input& in = Input::of(engine);
  in.setGamepadConnected(true);
  in.setGamepadAxis("righty", -0.15f);  // inside the dead zone
  runFor(engine, 1);
  EXPECT_NEAR(at().z, 0.0f, 0.05f);
  in.setGamepadAxis("righty", -1);  // right stick up: forward
  in.setGamepadAxis("lefty", -1);   // left stick up: climb
  runFor(engine, 2);
  EXPECT_GT(at().z, 8.0f);
  EXPECT_GT(at().y, 7.0f);
  // A drone that is not the one under control does not listen.
  drone->controlled = false;
  runFor(engine, 2);
  const Vec3 parked = at();
  runFor(engine, 1);
  EXPECT_NEAR(glm::length(at() - parked), 0.0f, 0.05f);
}

TEST_F(DroneFlight, WallsAndTheGroundStopIt) {
  GameObject& wall = engine.createObject("Wall");
  wall.transform().setPosition(Vec3(0, 5, 12));
  wall.addComponent<BoxCollider>().size = Vec3(20, 10, 1);
  VirtualInput::of(engine).pressButton(DroneController::kForwardButton);
  runFor(engine, 5);
  EXPECT_LT(at().z, 11.5f);
  EXPECT_GT(at().z, 9.5f);
  VirtualInput::of(engine).releaseButton(DroneController::kForwardButton);
  VirtualInput::of(engine).pressButton(DroneController::kDownButton);
  runFor(engine, 4);
  EXPECT_GT(at().y, 0.0f);
  EXPECT_LT(at().y, 0.3f);
}

}  // namespace
}  // namespace droneflighttest
