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
