#pragma once
// Screen tests: the real game, driven by scenario lines (docs/scenarios.md),
// drawn by the real renderer into a hidden window on a private display, and
// the picture judged by simple measures (a region's colour, where bright
// text lies). Skipped on machines without a display or OpenGL.
//
// AT_SCREENSHOTS=DIR keeps every picture taken, as DIR/<test>-<n>.png (the
// test's name with '/' and other characters unfit for a file name as '_').
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/scenario/Runner.h"
#include "app/window/SceneExtractor.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiLayout.h"
#include "support/GlSuite.h"

namespace at::screens {

struct Rgb {
  float r = 0, g = 0, b = 0;
  float brightness() const { return (r + g + b) / 3.0f; }
};

// A picture with the measures the tests use. Regions are in pixels, from the top left.
struct Picture {
  gfx::Image image;

  int width() const { return image.width; }
  int height() const { return image.height; }
  Rgb at(int x, int y) const {
    const std::uint8_t* p = image.at(x, y);
    return {static_cast<float>(p[0]) / 255.0f, static_cast<float>(p[1]) / 255.0f,
            static_cast<float>(p[2]) / 255.0f};
  }
  // The mean colour of a rectangle.
  Rgb mean(int x0, int y0, int x1, int y1) const {
    Rgb sum;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width(), x1); ++x) {
        const Rgb c = at(x, y);
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
        ++n;
      }
    if (n) sum.r /= static_cast<float>(n), sum.g /= static_cast<float>(n), sum.b /= static_cast<float>(n);
    return sum;
  }
  // How many pixels of a rectangle satisfy `pred`.
  int count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& pred) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width(), x1); ++x)
        if (pred(at(x, y))) ++n;
    return n;
  }
};

// The window only holds the renderer's context: each test draws at the size it starts the game at.
class ScreenTest : public testsupport::GlSuite<64, 64> {
 protected:
  void TearDown() override {
    runner_.reset();
    app_.reset();
  }

  // Starts the game at a screen size (scene 0, or `scene`).
  void start(int width, int height, std::optional<int> scene = {}) {
    size_ = {width, height};
    AppOptions o;
    o.headless = true;
    o.scene = scene;
    app_ = std::make_unique<App>(o, "/proc/self/exe");
    Input::of(app_->engine()).setScreenSize(width, height);
    runner_ = std::make_unique<scenario::Runner>(*app_, log_, out_);
  }
  // Runs scenario lines; every check must hold and no line may err.
  void play(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    int failedBefore = runner_->failed() + runner_->errors();
    while (std::getline(in, line)) runner_->runLine(++line_, line);
    EXPECT_EQ(runner_->failed() + runner_->errors(), failedBefore) << out_.str();
  }
  // What the player sees now.
  Picture shot() {
    Engine& e = app_->engine();
    gfx::DrawList list;
    extractor_.redrawTargets();
    extractor_.extract(e, size_, list);
    renderer_->render(list, size_);
    Picture p{renderer_->capture()};
    if (const char* dir = std::getenv("AT_SCREENSHOTS")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::error_code made;
      std::filesystem::create_directories(dir, made);
      const std::string file = std::string(dir) + "/" +
                               fileSafe(std::string(info->test_suite_name()) + "." + info->name()) + "-" +
                               std::to_string(++shots_) + ".png";
      // Asked for and not written is a failure, not a silent gap in the set.
      std::string error;
      if (!gfx::writePng(file, p.image, &error))
        ADD_FAILURE() << "AT_SCREENSHOTS: cannot write " << file << ": " << error;
    }
    return p;
  }
  // A test's name as a file name: parameterised tests hold '/' (and their
  // parameters may hold anything), which would name folders that are not there.
  static std::string fileSafe(std::string name) {
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    return name;
  }
  Engine& engine() { return app_->engine(); }
  // Where an interface object lies on the picture (pixels from the top left).
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  Box boxOf(const std::string& path) {
    GameObject* obj = engine().findObject(path);
    EXPECT_NE(obj, nullptr) << path;
    if (!obj) return {};
    const UiRect r = screenRectOf(*obj, Vec2(size_));
    return {static_cast<int>(r.min.x), size_.y - static_cast<int>(r.max.y), static_cast<int>(r.max.x),
            size_.y - static_cast<int>(r.min.y)};
  }

  glm::ivec2 size_{1280, 720};
  LogCapture log_;
  std::ostringstream out_;
  std::unique_ptr<App> app_;
  std::unique_ptr<scenario::Runner> runner_;
  SceneExtractor extractor_;
  int line_ = 0;
  int shots_ = 0;
};

}  // namespace at::screens
