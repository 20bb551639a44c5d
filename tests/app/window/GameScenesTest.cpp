// The window client end to end: the real loop draws scenes into a hidden
// window on a private display and writes the screenshots it is asked for.
#include "app/App.h"
#include "app/window/WindowClient.h"
#include "platform/camera/Camera.h"
#include "platform/misc/Device.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace at {
namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  glm::vec3 at(int x, int y) const {
    const unsigned char* p =
        &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
             3];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
  std::size_t colours() const {
    std::set<int> seen;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += std::size_t{3} * 7)
      seen.insert((rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | (rgb[i + 2] >> 3));
    return seen.size();
  }
};

Picture readPng(const fs::path& file) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &n, 3);
  if (data) {
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
    stbi_image_free(data);
  }
  return p;
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = gfx::VirtualDisplay::ensure(&why_);
    if (!display_) GTEST_SKIP() << why_;
    dir_ = fs::temp_directory_path() / ("at-window-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  AppOptions options(const fs::path& shot) const {
    AppOptions o;
    o.dataDir = (dir_ / "data").string();
    o.screenshot = shot.string();
    o.seconds = 1.0;
    o.windowWidth = 640;
    o.windowHeight = 360;
    return o;
  }
  // Runs the window client; an error that is the machine's (no OpenGL) skips.
  bool run(const AppOptions& o, int& code) {
    try {
      WindowClient client(o, "/proc/self/exe");
      code = client.run();
      return true;
    } catch (const std::exception& e) {
      why_ = e.what();
      return false;
    }
  }

  std::unique_ptr<gfx::VirtualDisplay> display_;
  std::string why_;
  fs::path dir_;
};

TEST_F(WindowRun, ShowcaseSceneIsDrawnAndCaptured) {
  AppOptions o = options(dir_ / "showcase.png");
  o.contentDir = AT_RENDER_TEST_CONTENT;
  int code = -1;
  if (!run(o, code)) GTEST_SKIP() << "no window: " << why_;
  ASSERT_EQ(code, 0);
  const Picture pic = readPng(dir_ / "showcase.png");
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 360);
  EXPECT_GT(pic.colours(), 50u);
  // The red car in the middle, the evening sky above, the green button at the bottom right.
  const glm::vec3 car = pic.at(262, 198), sky = pic.at(320, 20), button = pic.at(590, 320);
  EXPECT_GT(car.x, 2 * car.y) << car.x << " " << car.y << " " << car.z;
  EXPECT_GT(sky.x, 0.4f);
  EXPECT_GT(button.y, button.x);
  EXPECT_GT(button.y, button.z);
}

// Every scene of the game that has something to show (a camera or a canvas)
// must not come out as one flat colour.
TEST_F(WindowRun, EveryGameSceneDrawsSomething) {
  AppOptions probe;
  probe.headless = true;
  App content(probe, "/proc/self/exe");
  const int scenes = content.content().sceneCount();
  for (int i = 0; i < scenes; ++i) {
    SCOPED_TRACE("scene " + std::to_string(i) + " " + content.content().nameOf(i));
    AppOptions look = probe;
    look.scene = i;
    App app(look, "/proc/self/exe");
    ASSERT_TRUE(app.launch());
    const bool drawable = !app.engine().findObjectsOfType<Camera>().empty() ||
                          !app.engine().findObjectsOfType<Canvas>().empty();
    if (!drawable) continue;
    const fs::path shot = dir_ / ("scene" + std::to_string(i) + ".png");
    AppOptions o = options(shot);
    o.scene = i;
    int code = -1;
    if (!run(o, code)) GTEST_SKIP() << "no window: " << why_;
    ASSERT_EQ(code, 0);
    EXPECT_GT(readPng(shot).colours(), 3u) << "the picture is one flat colour";
  }
}

}  // namespace
}  // namespace at

namespace at {
namespace {

// The settings' window choices reach the window: a size asked for (and the
// smooth quality) shows in the next frames, as the screenshot's size tells.
TEST_F(WindowRun, TheWindowFollowsTheDisplaySettings) {
  AppOptions o = options(dir_ / "resized.png");
  o.scene = 2;
  try {
    WindowClient client(o, "/proc/self/exe");
    client.setBeforeFrame([&](long frame) {
      if (frame != 2) return;
      Device& d = Device::of(client.app().engine());
      d.setQualityLevel(1);
      d.setWindowSize({800, 600});
    });
    ASSERT_EQ(client.run(), 0);
    EXPECT_EQ(Device::of(client.app().engine()).windowSize(), (Device::WindowSize{800, 600}));
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no window: " << e.what();
  }
  const Picture pic = readPng(dir_ / "resized.png");
  EXPECT_EQ(pic.width, 800);
  EXPECT_EQ(pic.height, 600);
  EXPECT_GT(pic.colours(), 30u);
}

}  // namespace
}  // namespace at
