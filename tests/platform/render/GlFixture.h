#pragma once
// A hidden window with a renderer, on a private Xvfb when there is no
// display. Tests using it are skipped on machines with neither.
#include "platform/render/Renderer.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace at::gfx::testing {

class GlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (display_ || !skipReason_.empty()) return;
    display_ = VirtualDisplay::ensure(&skipReason_);
    if (!display_) return;
    try {
      WindowOptions o;
      o.width = 320;
      o.height = 240;
      o.hidden = true;
      o.vsync = false;
      window_ = std::make_unique<Window>(o);
      renderer_ = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
      skipReason_ = e.what();
      renderer_.reset();
      window_.reset();
    }
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
    display_.reset();
  }
  void SetUp() override {
    if (!renderer_) GTEST_SKIP() << "no OpenGL display: " << skipReason_;
  }

  Renderer& renderer() { return *renderer_; }

  static inline std::unique_ptr<VirtualDisplay> display_;
  static inline std::unique_ptr<Window> window_;
  static inline std::unique_ptr<Renderer> renderer_;
  static inline std::string skipReason_;
};

}  // namespace at::gfx::testing
