#pragma once
// Tests that draw: a hidden window with the real renderer, on a private Xvfb
// when there is no display. The window is made once and shared by the suite's
// tests (opening one costs far more than a test); on a machine with neither a
// display nor OpenGL every test is skipped with the reason.
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/render/Window.h"

namespace testsupport {

// `Width` x `Height` is the window's size; the renderer draws its pictures
// at the size each test asks for.
template <int Width, int Height>
class GlSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (display_ || !skipReason_.empty()) return;
    display_ = at::gfx::VirtualDisplay::ensure(&skipReason_);
    if (!display_) return;
    try {
      at::gfx::WindowOptions o;
      o.width = Width;
      o.height = Height;
      o.hidden = true;
      o.vsync = false;
      window_ = std::make_unique<at::gfx::Window>(o);
      renderer_ = std::make_unique<at::gfx::Renderer>();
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

  static inline std::unique_ptr<at::gfx::VirtualDisplay> display_;
  static inline std::unique_ptr<at::gfx::Window> window_;
  static inline std::unique_ptr<at::gfx::Renderer> renderer_;
  static inline std::string skipReason_;
};

}  // namespace testsupport
