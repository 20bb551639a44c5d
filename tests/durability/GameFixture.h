#pragma once
// The real game over the real content, with its file store in a folder of
// the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/log/Log.h"

namespace at::test {

class GameFolder : public ::testing::Test {
 public:
  void SetUp() override {
    log::setEcho(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "durability-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    log::setEcho(true);
  }

  // The game on `folder`, started in `scene` (headless: as a script runs it;
  // windowed: as the window client builds it, without the window).
  static std::unique_ptr<App> game(const std::filesystem::path& folder, int scene, bool headless = true) {
    AppOptions o;
    o.headless = headless;
    o.dataDir = folder.string();
    o.contentDir = AT_GAME_CONTENT;
    o.scene = scene;
    return std::make_unique<App>(o, "");
  }

  std::filesystem::path dir_;
};

}  // namespace at::test
