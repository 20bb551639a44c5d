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
