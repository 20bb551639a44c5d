#pragma once
// The real game over the real content, with its file store in a folder of
// the test's own.
#include <filesystem>
#include <memory>

#include "app/App.h"
#include "support/FolderTest.h"

namespace at::test {

class GameFolder : public testsupport::FolderTest {
 public:
  GameFolder() : FolderTest("durability-") {}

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
};

}  // namespace at::test
