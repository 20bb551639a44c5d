// The menus on screen: the focus frame round the focused control, key caps on
// the buttons, titles inside the window.
#include "ScreenFixture.h"

namespace at::screens {
namespace {

class MenuScreens : public ScreenTest {};

bool whiteish(Rgb c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.75f; }
bool titleYellow(Rgb c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.35f; }

TEST_F(MenuScreens, FocusFrameAndKeyCapsShow) {
  start(1280, 720, 2);
  play("launch\nadvance 1\n");
  Picture p = shot();
  // A white frame just outside PLAY (the focused button), none round SETTINGS.
  auto ring = [&](const Box& b) {
    return p.count(b.x0 - 8, b.y0 - 8, b.x1 + 8, b.y0 - 1, whiteish) +
           p.count(b.x0 - 8, b.y1 + 1, b.x1 + 8, b.y1 + 8, whiteish);
  };
  const Box playBox = boxOf("/Canvas/Landing/Play");
  const Box settingsBox = boxOf("/Canvas/Landing/Settings");
  EXPECT_GT(ring(playBox), (playBox.x1 - playBox.x0) / 2);
  EXPECT_EQ(ring(settingsBox), 0);
  // The Escape cap on EXIT: a dark cap with light letters.
  const Box cap = boxOf("/Canvas/Landing/Exit/KeyHint");
  EXPECT_LT(p.mean(cap.x0 + 3, cap.y0 + 3, cap.x1 - 3, cap.y1 - 3).brightness(), 0.45f);
  EXPECT_GT(p.count(cap.x0, cap.y0, cap.x1, cap.y1, whiteish), 20);

  // The arrow moves the frame.
  play("key down down\nframes 1\nkey up down\nframes 1\n");
  p = shot();
  EXPECT_EQ(ring(playBox), 0);
  EXPECT_GT(ring(settingsBox), (settingsBox.x1 - settingsBox.x0) / 2);
}

// The landing title shrinks to the window instead of running off its sides.
TEST_F(MenuScreens, TitleFitsANarrowWindow) {
  start(800, 600, 2);
  play("launch\nadvance 1\n");
  const Picture p = shot();
  const Box title = boxOf("/Canvas/Landing/Title");
  EXPECT_GT(p.count(0, title.y0, p.width(), title.y1, titleYellow), 2000);
  EXPECT_EQ(p.count(0, title.y0, 4, title.y1, titleYellow), 0);
  EXPECT_EQ(p.count(p.width() - 4, title.y0, p.width(), title.y1, titleYellow), 0);
}

}  // namespace
}  // namespace at::screens

namespace at::screens {
namespace {

// The advert banner in the top right corner leaves the screen titles alone,
// and a dialog that dims the screen dims the banner too.
TEST_F(MenuScreens, AdvertBannerClearsTitlesAndDimsUnderADialog) {
  start(1280, 720);
  play(R"(launch
advance 1
click /WelcomeCanvas/LoadingPanel/SkipArea
advance 4
click /Canvas/Landing/Play
advance 1
click /Canvas/Modes/Cards/Transport
advance 1
expect active /LocalAds/Banner == true
)");
  const Box banner = boxOf("/LocalAds/Banner");
  const Box title = boxOf("/Canvas/TruckScreen/Header/Title");
  EXPECT_LT(title.x1, banner.x0);
  const Picture plain = shot();
  play(
      "click /Canvas/TruckScreen/Next\nclick /Canvas/TruckScreen/Buy\nframes 2\nexpect active "
      "/Dialogs/TruckCoins == true\n");
  const Picture dimmed = shot();
  const float before = plain.mean(banner.x0, banner.y0, banner.x1, banner.y1).brightness();
  const float after = dimmed.mean(banner.x0, banner.y0, banner.x1, banner.y1).brightness();
  EXPECT_LT(after, 0.5f * before);
  // Closed, the banner is bright again.
  play("key down return\nframes 1\nkey up return\nframes 2\nexpect active /Dialogs/TruckCoins == false\n");
  EXPECT_NEAR(shot().mean(banner.x0, banner.y0, banner.x1, banner.y1).brightness(), before, 0.05f);
}

}  // namespace
}  // namespace at::screens

namespace at::screens {
namespace {

// The trailer's decks are a calm tread plate: no fine pattern that breaks
// into stripes and shimmers as the view moves.
TEST_F(MenuScreens, TrailerDecksShowNoFineStripes) {
  start(1280, 720, 2);
  play(R"(launch
advance 1
click /Canvas/Landing/Play
advance 1
click /Canvas/Modes/Cards/Transport
advance 0.5
click /Canvas/TruckScreen/Select
advance 1
)");
  const Picture p = shot();
  // Sharp steps between neighbouring pixels over the top deck on show (a
  // tread plate gives a few hundred; the fine checker that striped it, three times that).
  int steps = 0;
  for (int y = p.height() * 34 / 100; y < p.height() * 40 / 100; ++y)
    for (int x = p.width() * 48 / 100; x < p.width() * 70 / 100; ++x)
      if (std::abs(p.at(x, y).brightness() - p.at(x + 1, y).brightness()) > 0.12f) ++steps;
  EXPECT_LT(steps, 400);
}

}  // namespace
}  // namespace at::screens

namespace at::screens {
namespace {

// A level grid shows each open card's digit on a cap inside the row's view;
// a locked card shows none (its key does nothing).
TEST_F(MenuScreens, LevelCardsInViewShowTheirDigits) {
  start(1280, 720, 2);
  play(R"(prefs set-int firstTime 1
prefs set-int levelsClearedParking 16
launch
advance 1
click /Canvas/Landing/Play
advance 0.6
click /Canvas/Modes/Cards/Parking
frames 3
set /Canvas/Levels/Grids/Parking/Bar:Scrollbar.value 1
frames 3
)");
  const Picture p = shot();
  auto capShows = [&](const char* level) {
    const Box cap = boxOf(std::string("/Canvas/Levels/Grids/Parking/View/Row/") + level + "/KeyHint");
    return p.mean(cap.x0 + 4, cap.y0 + 4, cap.x1 - 4, cap.y1 - 4).brightness() < 0.45f &&
           p.count(cap.x0, cap.y0, cap.x1, cap.y1, whiteish) > 20;
  };
  EXPECT_TRUE(capShows("Level15"));
  EXPECT_TRUE(capShows("Level16"));
  EXPECT_FALSE(engine().findObject("/Canvas/Levels/Grids/Parking/View/Row/Level17/KeyHint")->activeSelf());
}

}  // namespace
}  // namespace at::screens
