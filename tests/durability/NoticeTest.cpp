// One data folder, one game; and whatever keeps progress from being saved is
// told on the menu's screen, not only in a log the player never sees.
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "GameFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"
#include "support/StoreFolder.h"

namespace at::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr int kMenuScene = 2;

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The menu's notice as the player sees it: empty while the banner is hidden.
std::string menuNotice(App& app) {
  GameObject* banner = app.engine().findObject("/StoreNotice/Banner");
  GameObject* text = app.engine().findObject("/StoreNotice/Banner/Text");
  if (!banner || !text) return "(no notice banner)";
  if (!banner->activeInHierarchy()) return "";
  Text* label = text->getComponent<Text>();
  return label ? label->text : "(no label)";
}

// Starts the game's menu on `folder` and plays a few frames.
std::string noticeInMenu(const fs::path& folder, bool headless = true) {
  auto app = GameFolder::game(folder, kMenuScene, headless);
  if (!app->launch()) return "(no menu)";
  app->runFrames(3);
  return menuNotice(*app);
}

struct GameRun {
  int exitCode = -1;
  std::string output;
};

GameRun runGame(const std::string& args) {
  GameRun r;
  std::string command = std::string(AT_GAME_BINARY) + " --content " + AT_GAME_CONTENT + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

using SecondCopy = GameFolder;

TEST_F(SecondCopy, HeadlessIsRefusedAndTouchesNothing) {
  auto first = game(dir_, kMenuScene);
  ASSERT_TRUE(first->launch());
  first->runFrames(2);
  const std::string saved = fileBytes(dir_ / "settings.db");
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"--headless --frames 1", "armytransport: another copy of the game is using the data folder"},
      {"--headless --script /dev/null", "error line 0: another copy of the game is using the data folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    GameRun r = runGame(std::string(c.args) + " --data-dir " + dir_.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.output, HasSubstr(c.says));
    EXPECT_THAT(r.output, HasSubstr(dir_.string()));
    EXPECT_EQ(fileBytes(dir_ / "settings.db"), saved);
  }
  // Once the first copy has closed, the folder is free again.
  first.reset();
  EXPECT_EQ(runGame("--headless --frames 1 --data-dir " + dir_.string()).exitCode, 0);
}

TEST_F(SecondCopy, AWindowShowsTheSavedGameAndSaysItSavesNothing) {
  auto first = game(dir_, kMenuScene);
  ASSERT_TRUE(first->launch());
  first->runFrames(2);
  first->engine().prefs().setInt("coins", 4321);
  first->runFrames(1);
  const std::string saved = fileBytes(dir_ / "settings.db");
  {
    auto second = game(dir_, kMenuScene, /*headless=*/false);
    ASSERT_TRUE(second->launch());
    second->runFrames(3);
    EXPECT_EQ(second->engine().prefs().getInt("coins"), 4321);
    EXPECT_THAT(menuNotice(*second), HasSubstr("Another copy of the game is using this data folder"));
    second->engine().prefs().setInt("coins", 1);
    second->runFrames(1);
  }
  EXPECT_EQ(fileBytes(dir_ / "settings.db"), saved);
  EXPECT_EQ(first->engine().prefs().getInt("coins"), 4321);
}

using MenuNotice = GameFolder;

TEST_F(MenuNotice, SaysWhatKeepsProgressFromBeingSaved) {
  // All is well: no banner.
  EXPECT_EQ(noticeInMenu(dir_ / "healthy"), "");

  // A damaged file: the banner says it was repaired.
  fs::create_directories(dir_ / "damaged");
  std::ofstream(dir_ / "damaged" / "settings.db") << "not what the game wrote";
  EXPECT_THAT(noticeInMenu(dir_ / "damaged"), HasSubstr("The saved progress was damaged"));
  // Told once: the next start finds a healthy file.
  EXPECT_EQ(noticeInMenu(dir_ / "damaged"), "");

  // A read-only folder: the banner says nothing is saved.
  onPrivateFileSystem(dir_, "size=1m", [&] {
    EXPECT_EQ(noticeInMenu(dir_), "");
    ASSERT_TRUE(remountReadOnly(dir_));
    EXPECT_EQ(noticeInMenu(dir_), "Progress cannot be saved: the data folder is read-only.");
  });
}

}  // namespace
}  // namespace at::test
