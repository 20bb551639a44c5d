/*
 * Tests on this fixture advance one engine by a frame count or by a span of seconds rounded to
 * whole frames. Scene text given to build passes through a content library, made on the first call
 * over a temporary folder and reused afterwards, and the resulting objects are attached to the
 * engine. Log echo stays off from construction to destruction.
 */
#pragma once
// A bare engine stepped in headless frames of 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "support/Frames.h"

namespace at::test {

using testsupport::kFrame;

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { log::setEcho(false); }
  ~EngineTest() override { log::setEcho(true); }
  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }
  // Builds a scene file's objects into a fresh scene.
  GameObject* build(const std::string& json) {
    if (!library_) {
      std::random_device rd;
      dir_ = std::filesystem::temp_directory_path() / ("at-tween-" + std::to_string(rd()));
      std::filesystem::create_directories(dir_);
      std::ofstream(dir_ / "buildlist.json") << R"({ "scenes": [] })";
      library_ = std::make_shared<ContentLibrary>(dir_);
    }
    std::string err;
    auto built = library_->buildFromText(json, "test.json", err);
    EXPECT_TRUE(built) << err;
    // EXPECT_TRUE records the failure without stopping, so this return keeps the empty optional
    // from being dereferenced.
    if (!built) return nullptr;
    return engine.attach(std::move(*built), &engine.createScene("t"));
  }
  void TearDown() override {
    // The path is still empty when a test never called build, and then there is no folder to
    // remove.
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  Engine engine;

 private:
  std::shared_ptr<ContentLibrary> library_;
  std::filesystem::path dir_;
};

inline void expectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace at::test
