// The drone level on screen: the drone ahead of a gold ring over the
// harbour, with the helicopter and the patrol boat in view, and the drone's
// controls with their key caps. (The README's picture of the level is this
// test's shot, kept with AT_SCREENSHOTS=DIR.)
#include "ScreenFixture.h"

namespace at::screens {
namespace {

class DroneScreens : public ScreenTest {};

TEST_F(DroneScreens, TheDroneFliesAtARingAndItsControlsShowTheirKeys) {
  start(1280, 720, 1);
  play(R"(prefs set-int firstTime 1
prefs set-int secondTime 1
launch
load DroneFlight
frames 2
advance 3
call GameControllerNEW.SkipPressed
advance 1.5
place /Drone into /Route/Rings/R1
advance 0.3
place /Drone into /Route/Rings/R2
advance 0.5
call /HarbourHelicopter:SplineFollower.stop
place /HarbourHelicopter at 178 6 505 120
place /Drone at 134 12 434 40
key down up
advance 0.6
key up up
advance 0.3
)");
  const Picture p = shot();
  // The ring's gold around the middle of the view.
  auto gold = [](Rgb c) { return c.r > 0.8f && c.g > 0.6f && c.g < 0.9f && c.b < 0.35f; };
  EXPECT_GT(
      p.count(p.width() * 35 / 100, p.height() * 10 / 100, p.width() * 65 / 100, p.height() * 50 / 100, gold),
      1500);
  // The drone's white body just below the middle.
  auto white = [](Rgb c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
  EXPECT_GT(p.count(p.width() * 45 / 100, p.height() * 42 / 100, p.width() * 55 / 100, p.height() * 52 / 100,
                    white),
            80);
  auto light = [](Rgb c) { return c.brightness() > 0.8f; };
  for (const char* button : {"Up", "Down", "TurnLeft", "TurnRight", "Forward", "Back", "Left", "Right"}) {
    SCOPED_TRACE(button);
    const Box cap = boxOf(std::string("/DroneHUD/Controls/") + button + "/KeyHint");
    EXPECT_LT(p.mean(cap.x0 + 3, cap.y0 + 3, cap.x1 - 3, cap.y1 - 3).brightness(), 0.5f);
    EXPECT_GT(p.count(cap.x0, cap.y0, cap.x1, cap.y1, light), 10);
  }
}

}  // namespace
}  // namespace at::screens
