// The triggers that change the follow camera's view: the reverse zone with
// its panel, the tunnel, and the timed cinematic view.
#include "CameraFixture.h"
#include "world/cameras/CameraTriggers.h"

using namespace cameratest;
using Mode = at::DrivingCameraMode;

namespace {

// The tests call the enter, stay and exit callbacks by hand instead of driving the car through a
// zone, which fixes their exact order.
class CameraTriggers : public CameraScene {
 protected:
  // Each call makes another camera, so a test calls it once, at the moment the camera should
  // appear.
  at::DrivingCamera& followCamera() {
    return engine.createObject("DrivingCamera").addComponent<at::DrivingCamera>();
  }
  at::Collider& carBody() { return *car->getComponent<at::Collider>(); }
  // An untagged object outside the car's hierarchy, used to show that other colliders leave the
  // view alone.
  at::Collider& stranger() {
    auto& o = engine.createObject("Traffic");
    return o.addComponent<at::BoxCollider>();
  }
};

TEST_F(CameraTriggers, ReverseZoneShowsTheTopViewAndItsPanelOncePerPass) {
  auto& camera = followCamera();
  auto& zone = engine.createObject("ReverseZone").addComponent<at::ToggleFixedCamera>();
  auto& panel = engine.createObject("ReversePanel");
  panel.setActive(false);
  zone.reverseDriveInstructionPanel.reset(&panel);
  // The test never assigns the camera; the zone has found it by itself after this frame.
  frames(1);
  ASSERT_EQ(zone.drivingCamera.get(), &camera);

  zone.onTriggerEnter(stranger());
  EXPECT_EQ(camera.cameraMode, Mode::TPS);
  // The second pass shows that leaving rearms the zone: check is false again, so the panel can
  // open once more.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    zone.onTriggerEnter(carBody());
    EXPECT_EQ(camera.cameraMode, Mode::TOP);
    EXPECT_FALSE(panel.activeSelf());
    // Entering changes only the view; the panel waits for the first stay callback.
    zone.onTriggerStay(carBody());
    EXPECT_TRUE(panel.activeSelf());
    panel.setActive(false);  // read and closed: it does not come back during this stay
    zone.onTriggerStay(carBody());
    zone.onTriggerStay(carBody());
    EXPECT_FALSE(panel.activeSelf());
    zone.onTriggerExit(carBody());
    EXPECT_EQ(camera.cameraMode, Mode::TPS);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(zone.check);
  }
}

TEST_F(CameraTriggers, TunnelFindsALateCameraASecondAfterStart) {
  auto& tunnel = engine.createObject("Tunnel").addComponent<at::CarCameraChangerInTunnels>();
  frames(1);
  EXPECT_FALSE(tunnel.drivingCamera);
  seconds(0.5);
  auto& camera = followCamera();
  EXPECT_FALSE(tunnel.drivingCamera);
  // The camera appears about 0.5 s in and is not picked up at once. Another 0.55 s brings the
  // total to about 1.05 s, just past the one-second lookup.
  seconds(0.55);
  ASSERT_EQ(tunnel.drivingCamera.get(), &camera);
  tunnel.onTriggerEnter(stranger());
  EXPECT_EQ(camera.cameraMode, Mode::TPS);
  tunnel.onTriggerEnter(carBody());
  EXPECT_EQ(camera.cameraMode, Mode::FPS);
  tunnel.onTriggerExit(carBody());
  EXPECT_EQ(camera.cameraMode, Mode::TPS);
}

TEST_F(CameraTriggers, CinematicViewLastsItsDelayThenTheViewComesBack) {
  auto& camera = followCamera();
  // Starting from FPS, not the TPS view seen in the other tests, shows that the earlier view is
  // restored and not a fixed one.
  camera.cameraMode = Mode::FPS;
  auto& trig = engine.createObject("Cine").addComponent<at::CinematicCameraTrig>();
  trig.drivingCamera.reset(&camera);
  trig.delay = 4;
  frames(1);
  trig.onTriggerEnter(carBody());
  EXPECT_EQ(camera.cameraMode, Mode::CINEMATIC);
  seconds(3.9);
  EXPECT_EQ(camera.cameraMode, Mode::CINEMATIC);
  // 3.9 s falls short of the 4 s delay; 3.9 + 0.15 = 4.05 s is just past it.
  seconds(0.15);
  EXPECT_EQ(camera.cameraMode, Mode::FPS);

  // A second entry inside the delay keeps the cinematic view for good.
  trig.onTriggerEnter(carBody());
  seconds(1);
  trig.onTriggerEnter(carBody());
  // Counted from the first of these two entries, their delays would end at 4 s and 1 + 4 = 5 s.
  // The check comes at about 6 s, after both.
  seconds(5);
  EXPECT_EQ(camera.cameraMode, Mode::CINEMATIC);
}

}  // namespace
