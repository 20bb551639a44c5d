// On-screen controls, the shared settings, the follow camera and its mounts,
// the lights.
#include "VehicleFixture.h"
#include "platform/looks/Renderer.h"

#include "platform/camera/Camera.h"

namespace at::vehicletest {
namespace {

class ControlsTest : public VehicleScene {
 protected:
  Button& button(const std::string& name, GameObject& parent) {
    return engine.createObject(name, &parent).addComponent<Button>();
  }

  MobileInputButtons& controls() {
    auto& canvas = engine.createObject("Controls");
    auto c = std::make_unique<MobileInputButtons>();
    c->gasButton = &button("Gas", canvas);
    c->brakeButton = &button("Brake", canvas);
    c->leftButton = &button("Left", canvas);
    c->rightButton = &button("Right", canvas);
    c->handbrakeButton = &button("Handbrake", canvas);
    c->steeringWheel = &engine.createObject("Wheel", &canvas).addComponent<SteeringWheelControl>();
    return static_cast<MobileInputButtons&>(canvas.addComponent(std::move(c)));
  }
};

TEST_F(ControlsTest, TouchButtonsDriveTheControlledVehicle) {
  VehicleSettings::shared().mobileControlScheme = MobileControlScheme::TouchScreen;
  MobileInputButtons& m = controls();
  VehicleController& v = car("Car", {0, 0.05f, 0});
  frames(2);
  EXPECT_FALSE(m.steeringWheel->gameObject().activeSelf());
  EXPECT_TRUE(m.leftButton->gameObject().activeSelf());
  m.gasButton->pointerDown();
  m.rightButton->pointerDown();
  seconds(2);
  EXPECT_EQ(m.throttleInput(), 1.0f);
  EXPECT_EQ(m.steerInput(), 1.0f);  // reached full lock within the two seconds
  EXPECT_GT(v.speed(), 10.0f);
  EXPECT_GT(v.transform().forward().x, 0.1f);
  m.gasButton->pointerUp();
  m.rightButton->pointerUp();
  m.handbrakeButton->pointerDown();
  frames(4);  // read by the vehicle at its next physics step
  EXPECT_EQ(m.throttleInput(), 0.0f);
  EXPECT_EQ(v.handbrakeInput, 1.0f);
  // A disabled set of controls reads as nothing held.
  m.setEnabled(false);
  EXPECT_EQ(m.handbrakeInput(), 0.0f);
}

TEST_F(ControlsTest, SteeringComesFromTheSchemeInUse) {
  MobileInputButtons& m = controls();
  auto& settings = VehicleSettings::shared();

  // Touch screen: the arrow buttons, reaching full lock at 3 per second.
  settings.mobileControlScheme = MobileControlScheme::TouchScreen;
  m.leftButton->pointerDown();
  frames(10);
  EXPECT_NEAR(m.steerInput(), -0.5f, 0.02f);
  EXPECT_FALSE(m.steeringWheel->gameObject().activeSelf());
  m.leftButton->pointerUp();

  // Steering wheel: shown instead of the arrows, read as it is turned.
  settings.mobileControlScheme = MobileControlScheme::SteeringWheel;
  frames(1);
  EXPECT_TRUE(m.steeringWheel->gameObject().activeSelf());
  EXPECT_FALSE(m.leftButton->gameObject().activeSelf());
  m.steeringWheel->press();
  m.steeringWheel->turnTo(135.0f);
  frames(2);
  EXPECT_NEAR(m.steerInput(), 0.5f, 1e-4f);
  m.setSteeringWheelVisible(false);
  EXPECT_FALSE(m.steeringWheel->gameObject().activeSelf());
  frames(1);
  EXPECT_EQ(m.steerInput(), 0.0f);

  // Gyro: the device's sideways tilt.
  settings.mobileControlScheme = MobileControlScheme::Gyro;
  input().setAcceleration({-0.3f, 0, -0.95f});
  frames(2);
  EXPECT_NEAR(m.steerInput(), -(0.3f - 0.06f) / (0.45f - 0.06f), 1e-4f);
}

TEST_F(ControlsTest, TiltHasANeutralZoneAndFullLock) {
  struct Case {
    float g;
    float steer;
  };
  const Case cases[] = {{0.0f, 0.0f},     {0.05f, 0.0f}, {-0.06f, 0.0f}, {0.255f, 0.5f},
                        {-0.255f, -0.5f}, {0.45f, 1.0f}, {0.9f, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(MobileInputButtons::tiltSteer(c.g), c.steer, 1e-4f) << c.g;
  }
}

TEST_F(ControlsTest, SteeringWheelSpringsBackWhenReleased) {
  auto& w = engine.createObject("Wheel").addComponent<SteeringWheelControl>();
  w.press();
  w.turnTo(400.0f);
  EXPECT_EQ(w.value(), 1.0f);  // clamped to full lock
  frames(30);
  EXPECT_EQ(w.value(), 1.0f);
  w.release();
  frames(30);  // half a second at 400 degrees per second
  EXPECT_NEAR(w.angle(), 70.0f, 1.0f);
  frames(30);
  EXPECT_EQ(w.angle(), 0.0f);
}

TEST_F(ControlsTest, SettingsAreSharedAndRefuseUnknownSchemes) {
  auto& a = engine.createObject("A").addComponent<VehicleSettings>();
  auto& b = engine.createObject("B").addComponent<VehicleSettings>();
  a.selectControlScheme(2);
  EXPECT_EQ(b.mobileControlScheme(), MobileControlScheme::Gyro);
  LogCapture capture;
  b.selectControlScheme(7);
  EXPECT_TRUE(capture.containsError("no control scheme 7"));
  EXPECT_EQ(a.mobileControlScheme(), MobileControlScheme::Gyro);
  EXPECT_EQ(a.vehicleLayerName(), "Vehicle");
}

class CameraTest : public VehicleScene {
 protected:
  DrivingCamera& camera() {
    auto& go = engine.createObject("DrivingCamera");
    go.addComponent<Camera>();
    return go.addComponent<DrivingCamera>();
  }
};

TEST_F(CameraTest, ChaseViewSitsBehindAndAboveWithTheVehicleSettings) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  auto& cfg = v.gameObject().addComponent<VehicleCameraConfig>();
  cfg.distance = 9.0f;
  cfg.height = 3.0f;
  seconds(0.5);  // settled on its springs
  DrivingCamera& cam = camera();
  cam.SetTarget(&v.gameObject());
  frames(2);
  EXPECT_EQ(cam.TPSDistance, 9.0f);
  Vec3 p = cam.transform().position();
  Vec3 carAt = v.transform().position();
  EXPECT_NEAR(p.z, carAt.z - 9.0f, 0.05f);
  EXPECT_NEAR(p.y, carAt.y + 3.0f, 0.05f);
  // Looking forward and a little down.
  EXPECT_GT(cam.transform().forward().z, 0.95f);
  EXPECT_LT(cam.transform().forward().y, 0.0f);
  EXPECT_EQ(cam.gameObject().getComponent<Camera>()->fieldOfView, cam.fieldOfView());
}

TEST_F(CameraTest, RotationDampingTurnsTheViewAfterTheVehicle) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  DrivingCamera& cam = camera();
  cam.SetTarget(&v.gameObject());
  frames(2);
  for (float damping : {3.0f, -10.0f}) {
    SCOPED_TRACE(damping);
    cam.setRotationDamping(damping);
    v.rigidbody()->setRotation(angleAxis(90.0f, Vec3(0, 1, 0)));
    frames(20);
    const float yaw = glm::degrees(std::atan2(cam.transform().forward().x, cam.transform().forward().z));
    if (damping > 0) {
      EXPECT_GT(yaw, 50.0f);
      EXPECT_LT(yaw, 89.0f);
    } else {
      EXPECT_NEAR(yaw, 0.0f, 0.5f);  // holds its heading while the vehicle spins
    }
    v.rigidbody()->setRotation(kIdentity);
    cam.setRotationDamping(1000.0f);
    frames(2);
  }
}

TEST_F(CameraTest, ChangeCameraStepsThroughTheViewsThatExist) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  auto& hood = engine.createObject("Hood", &v.gameObject());
  hood.transform().setLocalPosition({0, 1.3f, 0.8f});
  hood.addComponent<HoodCameraMount>();
  DrivingCamera& cam = camera();
  cam.SetTarget(&v.gameObject());
  std::vector<DrivingCameraMode> seen;
  for (int i = 0; i < 3; ++i) {
    cam.ChangeCamera();
    seen.push_back(cam.cameraMode);
  }
  // No wheel mount, fixed spot or cinematic rig in this scene.
  EXPECT_EQ(seen, (std::vector<DrivingCameraMode>{DrivingCameraMode::FPS, DrivingCameraMode::TOP,
                                                  DrivingCameraMode::TPS}));
  cam.switchToHoodView();
  frames(2);
  // It trails the mount a little to soften the road, unless told not to.
  EXPECT_LT(glm::length(cam.transform().position() - hood.transform().position()), 0.05f);
  hood.getComponent<HoodCameraMount>()->fixShake();
  frames(2);
  EXPECT_EQ(cam.transform().position(), hood.transform().position());
  cam.cameraMode = DrivingCameraMode::WHEEL;  // missing mount: the chase view is shown
  frames(2);
  EXPECT_EQ(cam.shownMode(), DrivingCameraMode::TPS);
  cam.cameraMode = DrivingCameraMode::TOP;
  frames(2);
  EXPECT_NEAR(cam.transform().position().y, v.transform().position().y + cam.topHeight, 0.01f);
  EXPECT_LT(cam.transform().forward().y, -0.99f);
}

// The hood and wheel views keep clear of the vehicle's own body, wherever
// the vehicle's mounts sit: over its top at its front, and out beside its flank.
TEST_F(CameraTest, HoodAndWheelViewsKeepClearOfTheBody) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  v.setCanControl(false);
  auto& body = engine.createObject("Body", &v.gameObject()).addComponent<MeshRenderer>();
  body.size = {1.8f, 1.4f, 4.2f};
  body.center = {0, 0.9f, 0};  // top at 1.6, front at 2.1, flanks at +-0.9
  auto& hood = engine.createObject("Hood", &v.gameObject());
  hood.transform().setLocalPosition({0, 1.3f, 0.5f});  // inside the body
  hood.addComponent<HoodCameraMount>().fixShake();
  auto& wheel = engine.createObject("Wheel", &v.gameObject());
  wheel.transform().setLocalPosition({-1.05f, 0.45f, 0.9f});
  wheel.addComponent<WheelCameraMount>();
  seconds(0.5);
  DrivingCamera& cam = camera();
  cam.SetTarget(&v.gameObject());
  cam.switchToHoodView();
  frames(2);
  Vec3 local = v.transform().inverseTransformPoint(cam.transform().position());
  EXPECT_GE(local.y, 1.6f + 0.25f);
  EXPECT_GT(local.z, 1.5f);
  EXPECT_GT(cam.transform().forward().z, 0.95f);  // looking ahead, a little down
  EXPECT_LT(cam.transform().forward().y, 0.0f);
  cam.cameraMode = DrivingCameraMode::WHEEL;
  frames(2);
  local = v.transform().inverseTransformPoint(cam.transform().position());
  EXPECT_LT(local.x, -0.9f - 0.5f);  // out past the left flank
  EXPECT_GT(cam.transform().forward().z, 0.95f);
}

// Backing up, the chase view eases back and up (a bay behind the vehicle
// comes into sight) and settles again once the vehicle drives forward.
TEST_F(CameraTest, ChaseViewPullsBackWhileReversing) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  v.setCanControl(false);
  seconds(0.5);
  DrivingCamera& cam = camera();
  cam.SetTarget(&v.gameObject());
  frames(2);
  auto view = [&] {
    const Vec3 d = cam.transform().position() - v.transform().position();
    return Vec3(std::hypot(d.x, d.z), d.y, cam.transform().forward().y);
  };
  const Vec3 ahead = view();
  v.brakeInput = 1.0f;  // held at a standstill: backwards
  seconds(4);
  ASSERT_LT(v.signedSpeed(), -2.0f);
  const Vec3 backing = view();
  EXPECT_GT(backing.x, ahead.x + 2.0f);   // further back
  EXPECT_GT(backing.y, ahead.y + 1.5f);   // higher
  EXPECT_LT(backing.z, ahead.z - 0.15f);  // looking further down
  v.brakeInput = 0.0f;
  v.throttleInput = 1.0f;
  seconds(6);
  const Vec3 forward = view();
  EXPECT_NEAR(forward.y, ahead.y, 0.3f);
}

TEST_F(CameraTest, FixedSpotWatchesAndMovesOnAhead) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  v.setCanControl(false);
  auto& spotObject = engine.createObject("Spot", &v.gameObject());
  auto& spot = spotObject.addComponent<FixedCameraSpot>();
  spot.maxDistance = 30.0f;
  DrivingCamera& cam = camera();
  cam.SetTarget(&v.gameObject());
  cam.cameraMode = DrivingCameraMode::FIXED;
  frames(2);
  EXPECT_EQ(spotObject.transform().parent(), nullptr);  // left the vehicle
  spot.changePosition();
  const Vec3 first = spotObject.transform().position();
  EXPECT_NEAR(first.z, 40.0f, 0.5f);
  v.throttleInput = 1.0f;
  seconds(8);
  EXPECT_GT(spotObject.transform().position().z, first.z);  // moved on ahead
  Vec3 look = v.transform().position() - cam.transform().position();
  EXPECT_GT(glm::dot(glm::normalize(look), cam.transform().forward()), 0.999f);
}

TEST_F(CameraTest, DroppingTheTargetLeavesTheCameraWhereItIs) {
  VehicleController& v = car("Car", {0, 0.05f, 0});
  v.setCanControl(false);
  DrivingCamera& cam = camera();
  cam.SetTarget(&v.gameObject());
  frames(2);
  const Vec3 before = cam.transform().position();
  cam.RemoveTarget();
  v.throttleInput = 1.0f;
  seconds(1);
  EXPECT_EQ(cam.transform().position(), before);
  LogCapture capture;
  cam.SetTarget(&engine.createObject("Rock"));
  EXPECT_TRUE(capture.containsError("/Rock has no VehicleController"));
}

TEST_F(CameraTest, HeadlightsToggle) {
  auto& carObject = engine.createObject("Car");
  auto& lights = engine.createObject("FrontLights", &carObject);
  auto& lc = carObject.addComponent<LightController>();
  lc.frontLights = &lights;
  frames(1);
  EXPECT_FALSE(lights.activeSelf());
  lc.frontLightsToggle();
  EXPECT_TRUE(lc.isOn);
  EXPECT_TRUE(lights.activeSelf());
  lc.frontLightsToggle();
  EXPECT_FALSE(lights.activeSelf());
}

}  // namespace
}  // namespace at::vehicletest
