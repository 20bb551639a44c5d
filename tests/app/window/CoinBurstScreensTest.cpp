// The coin bursts on screen: the reward's coins over the level-clear panel
// (the game stopped beneath it), and the coins of a purchase in the garage.
// Each picture is compared with one of the same screen after the burst has
// faded. (The README's picture of the level-clear panel is the first shot,
// kept with AT_SCREENSHOTS=DIR.)
#include "ScreenFixture.h"

namespace at::screens {
namespace {

// The coins' gold, bright and warm.
bool gold(Rgb c) { return c.r > 0.75f && c.g > 0.5f && c.g < 0.9f && c.b < 0.4f; }

class CoinBurstScreens : public ScreenTest {};

TEST_F(CoinBurstScreens, TheLevelClearPanelBurstsWithCoins) {
  start(1280, 720, 1);
  play(R"(prefs set-int firstTime 1
prefs set-int secondTime 1
launch
load Parking1
frames 2
advance 3
call GameControllerNEW.SkipPressed
advance 0.5
call GameControllerNEW.LevelClear
until active /HUD/LevelClearPanel == true within 7
advance 0.55
expect get Time.timeScale == 0
)");
  const Picture burst = shot();
  play("advance 2.5\nexpect get /HUD/LevelClearPanel/CoinBurst:UIParticleSystem.aliveParticles == 0\n");
  const Picture after = shot();
  // Over the panel's box, from the coin row up past the title.
  const Box box = boxOf("/HUD/LevelClearPanel/Box");
  const int with = burst.count(box.x0, 0, box.x1, box.y1, gold);
  const int without = after.count(box.x0, 0, box.x1, box.y1, gold);
  EXPECT_GT(with - without, 6000) << with << " gold pixels with the burst, " << without << " after it";
  // The buttons stay clear of it: they are drawn over the coins.
  const Box next = boxOf("/HUD/LevelClearPanel/Next");
  EXPECT_NEAR(burst.mean(next.x0 + 20, next.y0 + 20, next.x1 - 20, next.y1 - 20).g,
              after.mean(next.x0 + 20, next.y0 + 20, next.x1 - 20, next.y1 - 20).g, 0.05);
}

TEST_F(CoinBurstScreens, BuyingATruckBurstsCoinsOverTheBuyButton) {
  start(1280, 720);
  play(R"(prefs set-int firstTime 1
prefs set-int secondTime 1
prefs set-int coins 9000
launch
until active /WelcomeCanvas/LoadingPanel == false within 16
click /Canvas/Landing/Play
until active /Canvas/Modes == true within 0.6
click /Canvas/Modes/Cards/Transport
until active /Canvas/TruckScreen == true within 0.2
click /Canvas/TruckScreen/Next
advance 0.7
)");
  const Box buy = boxOf("/Canvas/TruckScreen/Buy");
  play("click /Canvas/TruckScreen/Buy\nexpect prefs get-int truk1 == 1\nadvance 0.4\n");
  const Picture burst = shot();
  play("advance 2\n");
  const Picture after = shot();
  // Above where the button was, up the right of the screen.
  const int x0 = buy.x0 - 100, x1 = buy.x1 + 100, y0 = buy.y0 - 400;
  const int with = burst.count(x0, y0, x1, buy.y1, gold);
  const int without = after.count(x0, y0, x1, buy.y1, gold);
  EXPECT_GT(with - without, 4000) << with << " gold pixels with the burst, " << without << " after it";
}

}  // namespace
}  // namespace at::screens
