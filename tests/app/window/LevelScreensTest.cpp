// The level's display on screen: key caps on the vehicle buttons, and the
// driver's message banner clear of their captions.
#include "ScreenFixture.h"

namespace at::screens {
namespace {

class LevelScreens : public ScreenTest {};

bool light(Rgb c) { return c.brightness() > 0.8f; }

TEST_F(LevelScreens, VehicleButtonsShowTheirKeysAndTheBannerLeavesTheirCaptions) {
  start(1280, 720, 1);
  play(R"(prefs set-int CurrentLevel 1
launch
advance 2
call GameControllerNEW.SkipPressed
frames 2
call PassengerMsgsController.showDriverMsg A message for the driver
advance 0.6
)");
  const Picture p = shot();
  const Box banner = boxOf("/HUD/Banner");
  EXPECT_GT(p.count(banner.x0, banner.y0, banner.x1, banner.y1, light), 200);  // the banner is up
  for (const char* button : {"Lights", "Horn", "Camera", "WipersOn"}) {
    SCOPED_TRACE(button);
    const std::string path = std::string("/HUD/GamePlay/VehicleButtons/") + button;
    const Box caption = boxOf(path + "/Caption");
    EXPECT_GT(p.count(caption.x0, caption.y0, caption.x1, caption.y1, light), 15);
    const Box cap = boxOf(path + "/KeyHint");
    EXPECT_LT(p.mean(cap.x0 + 3, cap.y0 + 3, cap.x1 - 3, cap.y1 - 3).brightness(), 0.5f);
    EXPECT_GT(p.count(cap.x0, cap.y0, cap.x1, cap.y1, light), 10);
  }
}

}  // namespace
}  // namespace at::screens

namespace at::screens {
namespace {

// At night the truck's headlights light the road ahead of it.
TEST_F(LevelScreens, HeadlightsLightTheRoadAtNight) {
  start(960, 540, 1);
  play(R"(prefs set-int CurrentLevel 1
launch
advance 2
call GameControllerNEW.SkipPressed
call /Weather:SkyboxChanger.setNightMode
advance 2
set /Transporter:LightController.isOn true
call GameControllerNEW.FrontLights_toggle
set /DrivingCamera:DrivingCamera.cameraMode 1
advance 1
)");
  ASSERT_EQ(engine().findObject("/Transporter/FrontLights")->activeSelf(), false);
  const Picture dark = shot();
  play("call GameControllerNEW.FrontLights_toggle\nframes 2\n");
  ASSERT_EQ(engine().findObject("/Transporter/FrontLights")->activeSelf(), true);
  const Picture lit = shot();
  // The road in front of the cab, below the horizon and clear of the HUD.
  auto road = [](const Picture& p) {
    return p.mean(p.width() * 30 / 100, p.height() * 62 / 100, p.width() * 70 / 100, p.height() * 80 / 100);
  };
  EXPECT_GT(road(lit).brightness(), 2.0f * road(dark).brightness());
  EXPECT_GT(road(lit).brightness(), 0.3f);
}

// The night sky meets the sea without a bright band at the horizon.
TEST_F(LevelScreens, NightSkyHasNoBrightHorizon) {
  start(960, 540, 1);
  play("prefs set-int CurrentLevel 6\nlaunch\nadvance 3\n");
  const Picture p = shot();
  // The upper half of the picture right of the minimap: sky, horizon, far shore.
  const int bright =
      p.count(p.width() / 4, 0, p.width(), p.height() / 2, [](Rgb c) { return c.brightness() > 0.6f; });
  EXPECT_LT(bright, p.width() * p.height() / 400);
}

}  // namespace
}  // namespace at::screens
