// The chase camera: its mode cycle, the chase view (snap, reversing, look
// back), the crash shake, the top view, hiding, and keeping out of walls.
#include "CameraFixture.h"
#include "core/GameControllerNEW.h"
#include "platform/input/Input.h"

using namespace cameratest;
using Mode = at::CarCameraCinematic::CameraMode;

namespace {

class ChaseCamera : public CameraScene {
 protected:
  ~ChaseCamera() override { at::GameControllerNEW::playerRef.reset(nullptr); }
  static std::vector<Mode> cycle(at::CarCameraCinematic& c, int steps) {
    std::vector<Mode> out;
    for (int i = 0; i < steps; ++i) {
      c.ChangeCamera();
      out.push_back(c.cameraMode);
    }
    return out;
  }
};

TEST_F(ChaseCamera, ModesStepThroughWhatIsSwitchedOnAndPresent) {
  auto& chase = chaseCamera();
  frames(1);
  // Defaults with both mounts on the car: hood, wheel, then back to the chase view.
  EXPECT_EQ(cycle(chase, 3), (std::vector<Mode>{Mode::FPS, Mode::WHEEL, Mode::TPS}));
  // The change takes effect at the next late update: on the hood mount.
  chase.ChangeCamera();
  frames(1);
  EXPECT_EQ(chase.transform().parent(), &chase.hoodCam->transform());
  EXPECT_EQ(chase.targetFieldOfView, chase.hoodCameraFOV);
  EXPECT_TRUE(chase.hoodCam->shakeFixed());
  chase.ChangeCamera(Mode::TPS);
  chase.cameraSwitchCount = 0;
  frames(1);
  EXPECT_EQ(chase.transform().parent(), nullptr);

  // A vehicle whose first child is tagged "Skip" has no hood view.
  auto& skip = engine.createObject("Player");
  engine.createObject("Body", &skip).setTag("Skip");
  at::GameControllerNEW::playerRef.reset(&skip);
  EXPECT_EQ(cycle(chase, 2), (std::vector<Mode>{Mode::WHEEL, Mode::TPS}));
  at::GameControllerNEW::playerRef.reset(car);

  // Everything on and present: the whole cycle.
  engine.createObject("Roadside").addComponent<at::FixedCameraSpot>();
  auto& rig = engine.createObject("Rig").addComponent<at::CinematicCameraRig>();
  rig.pivot.reset(&engine.createObject("RigPivot", &rig.gameObject()));
  chase.useFixedCameraMode = chase.useCinematicCameraMode = chase.useTopCameraMode = true;
  chase.SetTarget(car);
  EXPECT_EQ(cycle(chase, 6),
            (std::vector<Mode>{Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC, Mode::TOP, Mode::TPS}));
  // Without mounts those modes drop out.
  engine.destroyImmediate(&chase.hoodCam->gameObject());
  engine.destroyImmediate(&chase.wheelCam->gameObject());
  chase.SetTarget(car);
  EXPECT_EQ(cycle(chase, 4), (std::vector<Mode>{Mode::FIXED, Mode::CINEMATIC, Mode::TOP, Mode::TPS}));
}

TEST_F(ChaseCamera, StepsByItselfEveryTenSecondsWhenAsked) {
  auto& chase = chaseCamera();
  chase.useAutoChangeCamera = true;
  seconds(9.9);
  EXPECT_EQ(chase.cameraMode, Mode::TPS);
  seconds(0.2);
  EXPECT_EQ(chase.cameraMode, Mode::FPS);
  seconds(10);
  EXPECT_EQ(chase.cameraMode, Mode::WHEEL);
}

TEST_F(ChaseCamera, ChaseViewSnapsFirstSwingsToTheFrontWhenReversingAndLooksBackOnB) {
  auto& chase = chaseCamera(false);
  chase.useOcclusion = false;
  car->transform().setEulerAngles({0, 90, 0});  // facing +x
  frames(2);
  // In the first second the view snaps behind the car: at -x, looking +x.
  EXPECT_LT(chase.transform().position().x, -4);
  EXPECT_NEAR(chase.transform().forward().x, 1, 0.05);
  seconds(1.5);
  car->transform().setEulerAngles({0, 0, 0});  // now it eases round
  frames(1);
  EXPECT_GT(at::angleBetween(chase.currentRotation, chase.wantedRotation), 5);
  seconds(3);
  EXPECT_LT(chase.transform().position().z, -4);

  // Reversing: the view swings to the front and an orbit offset is cleared.
  chase.orbitX = 30;
  drive({0, 0, -5});
  frames(1);
  EXPECT_EQ(chase.direction, -1);
  EXPECT_EQ(chase.orbitX, 0);
  car->transform().setPosition({0, 0, 0});
  seconds(3);
  EXPECT_GT(chase.transform().position().z - car->transform().position().z, 4);

  // Holding B shows the other side: behind the car again.
  at::Input::of(engine).setKey("b", true);
  seconds(3);
  EXPECT_LT(chase.transform().position().z - car->transform().position().z, -4);
  at::Input::of(engine).setKey("b", false);
}

TEST_F(ChaseCamera, AHardHitShakesTheViewAndPulsesTheFieldOfView) {
  auto& chase = chaseCamera(false);
  chase.useOcclusion = false;
  seconds(0.5);
  at::Collision wall;
  at::ContactPoint p;
  p.normal = at::Vec3(0, 0, -1);
  wall.contacts.push_back(p);
  wall.relativeVelocity = at::Vec3(0, 0, 10);  // head on at 10 m/s
  chase.Collision(wall);
  // About 1.7 m (a little less: the view's downward pitch takes a share of
  // a head-on hit for one from above).
  EXPECT_NEAR(glm::length(chase.collisionPos), 1.55, 0.15);
  EXPECT_FLOAT_EQ(chase.index, 10);
  // The pulse swings the field of view round its resting 55 while the phase runs down.
  float low = 100, high = 0;
  for (int f = 0; f < 120; ++f) {
    frames(1);
    low = std::min(low, chase.targetFieldOfView);
    high = std::max(high, chase.targetFieldOfView);
  }
  EXPECT_LT(low, 51);
  EXPECT_GT(high, 54);
  EXPECT_LT(chase.index, 1e-3);
  EXPECT_NEAR(chase.targetFieldOfView, 55, 1e-3);
  EXPECT_LT(glm::length(chase.collisionPos), 0.01);
  // A light touch, or a hit from above, does not shake it.
  wall.relativeVelocity = at::Vec3(0, 0, 4);
  chase.Collision(wall);
  wall.relativeVelocity = at::Vec3(0, -10, 0);
  wall.contacts[0].normal = at::Vec3(0, 1, 0);
  chase.Collision(wall);
  EXPECT_LT(glm::length(chase.collisionPos), 0.01);
}

TEST_F(ChaseCamera, TopViewLooksFurtherAheadAndWiderWithSpeed) {
  auto& chase = chaseCamera(false);
  chase.useTopCameraMode = true;
  chase.useOrthoForTopCamera = true;
  chase.ChangeCamera(Mode::TOP);
  seconds(0.5);
  EXPECT_EQ(chase.distanceOffset, 0);
  EXPECT_EQ(vcam->lens.orthographicSize, 10);
  EXPECT_TRUE(vcam->lens.orthographic);
  EXPECT_EQ(chase.pivot->transform().localPosition(), at::Vec3(0, 0, -100));
  drive({0, 0, 120 / 3.6f});
  seconds(2);
  EXPECT_NEAR(chase.distanceOffset, 10, 1e-3);
  EXPECT_NEAR(vcam->lens.orthographicSize, 20, 1e-3);
  // Back to the chase view: a perspective lens again.
  chase.ChangeCamera(Mode::TPS);
  frames(1);
  EXPECT_FALSE(vcam->lens.orthographic);
}

TEST_F(ChaseCamera, HiddenItKeepsFollowing) {
  auto& chase = chaseCamera(false);
  chase.useOcclusion = false;
  frames(1);
  chase.ToggleCamera(false);
  frames(1);
  EXPECT_FALSE(vcam->gameObject().activeSelf());
  car->transform().setPosition({50, 0, 0});
  frames(2);
  EXPECT_FALSE(vcam->gameObject().activeSelf());
  EXPECT_NEAR(chase.transform().position().x, 50, 1);
  chase.ToggleCamera(true);
  frames(1);
  EXPECT_TRUE(vcam->gameObject().activeSelf());
}

TEST_F(ChaseCamera, AWallBehindTheCarPutsTheCameraJustInFrontOfIt) {
  auto& chase = chaseCamera(false);
  auto& wall = engine.createObject("Wall");
  wall.transform().setPosition({0, 1, -3});
  wall.addComponent<at::BoxCollider>().size = at::Vec3(10, 6, 0.5f);
  // A trigger in the way is no wall.
  auto& zone = engine.createObject("Zone");
  zone.transform().setPosition({0, 1, -1.5f});
  auto& z = zone.addComponent<at::BoxCollider>();
  z.size = at::Vec3(10, 6, 0.5f);
  z.isTrigger = true;
  frames(3);
  // The wall's near face is at z = -2.75; the camera stays 0.2 m in front of it.
  EXPECT_NEAR(chase.transform().position().z, -2.75 + 0.2, 0.05);
  EXPECT_TRUE(chase.Occluding(car->transform().position()) == false);
  engine.destroyImmediate(&wall);
  frames(2);
  EXPECT_LT(chase.transform().position().z, -4);
}

}  // namespace
