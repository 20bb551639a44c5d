// The game killed with SIGKILL at random moments of the first run, of level
// clears and of garage purchases: each restart must find every action either
// whole or not at all, nothing that was reported saved lost, and an intact file.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <vector>

#include "GameFixture.h"
#include "core/GameControllerNEW.h"
#include "menu/mainMenuController.h"
#include "platform/store/SettingsStore.h"
#include "shared/SavedKeys.h"

namespace at::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMenuScene = 2;
constexpr int kTransportScene = 1;
constexpr int kClearsPerVisit = 12;

// What the child reports after each action's frame has ended (and so was saved).
enum Report : char { kFirstRun = 'F', kClear = 'C', kPurchase = 'P' };

void report(int fd, Report r) {
  if (write(fd, &r, 1) != 1) _exit(2);
}

// Plays the game on `dir` for ever: the menu (the first run's defaults), a
// dozen visits to the transport level, each cleared, back to the garage to buy
// what the coins allow, and round again. One action per frame.
[[noreturn]] void play(const fs::path& dir, int fd) {
  log::setEcho(false);
  auto app = GameFolder::game(dir, kMenuScene);
  const bool firstRun = app->engine().prefs().getInt("firstTime") != 1;
  if (!app->launch()) _exit(3);
  app->runFrames(1);
  if (firstRun) report(fd, kFirstRun);
  while (true) {
    // A level clears once: each clear is of a level loaded afresh.
    for (int i = 0; i < kClearsPerVisit; ++i) {
      app->engine().loadScene(kTransportScene);
      app->runFrames(1);
      GameControllerNEW* level = GameControllerNEW::instance.get();
      if (!level) _exit(4);
      level->levelNumber = 1000;  // always the newest level, so every clear opens one more
      level->ClearLevel();
      app->runFrames(1);
      report(fd, kClear);
    }
    app->engine().loadScene(kMenuScene);
    app->runFrames(1);
    mainMenuController* menu = mainMenuController::_instance.get();
    if (!menu) _exit(5);
    SettingsStore& p = app->engine().prefs();
    for (int i = 1; i < static_cast<int>(menu->TruckPrices.size()); ++i) {
      if (p.getInt(keys::truk(i)) == 1 || p.getInt("coins") < menu->TruckPrices[static_cast<size_t>(i)])
        continue;
      menu->VehicleIndex = i;
      menu->BuyThisTruck();
      app->runFrames(1);
      report(fd, kPurchase);
    }
    for (int i = 1; i < static_cast<int>(menu->TrailerPrices.size()); ++i) {
      if (p.getInt(keys::trailer(i)) == 1 || p.getInt("coins") < menu->TrailerPrices[static_cast<size_t>(i)])
        continue;
      menu->TrailerIndex = i;
      menu->BuyThisTrailer();
      app->runFrames(1);
      report(fd, kPurchase);
    }
  }
}

struct Prices {
  std::vector<int> trucks, trailers;
};

Prices garagePrices() {
  AppOptions o;
  o.headless = true;
  o.contentDir = AT_GAME_CONTENT;
  o.scene = kMenuScene;
  App app(o, "");
  app.launch();
  mainMenuController* menu = mainMenuController::_instance.get();
  return menu ? Prices{menu->TruckPrices, menu->TrailerPrices} : Prices{};
}

// What the child said before it died.
struct Reports {
  bool firstRun = false;
  int clears = 0;
  int purchases = 0;
};

using KilledGame = GameFolder;

TEST_F(KilledGame, EveryActionIsSavedWholeOrNotAtAll) {
  const Prices prices = garagePrices();
  ASSERT_GE(prices.trucks.size(), 2u);
  ASSERT_GE(prices.trailers.size(), 2u);

  constexpr int kKills = 60;
  std::mt19937 rng(16);
  fs::path folder;
  int folders = 0;
  int previousLevels = 0;
  int previousPurchases = 0;
  int outcomes[3][2] = {};      // by target, whether the action in flight had landed
  unsigned firstRunMicros = 0;  // how long a start takes here, measured at the first one

  for (int round = 0; round < kKills; ++round) {
    // A third of the kills fall into a very first run; the others into a
    // clear or a purchase of a game carried on from the previous kills.
    const int target = round % 3;  // 0 first run, 1 clear, 2 purchase
    // (round 0 waits for the first run to be saved, and so measures a start)
    if (target == 0) {
      folder = dir_ / ("game" + std::to_string(folders++));
      previousLevels = 0;
      previousPurchases = 0;
    }
    SCOPED_TRACE("kill " + std::to_string(round) + " in " + folder.filename().string());

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      play(folder, fds[1]);
    }
    close(fds[1]);
    Reports seen;
    // Wait for a random report of the chosen kind, then a random moment
    // within the next frame or two (or, for the first run, a random moment
    // of the start itself).
    std::uniform_int_distribution<int> which(1, target == 1 ? kClearsPerVisit : 2);
    const int wanted = which(rng);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto readOne = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return false;
      char r = 0;
      if (read(fds[0], &r, 1) != 1) return false;
      seen.firstRun |= r == kFirstRun;
      seen.clears += r == kClear;
      seen.purchases += r == kPurchase;
      return true;
    };
    const auto started = std::chrono::steady_clock::now();
    if (target == 0 && round % 2 == 1) {
      // Somewhere in the start, before its first frame has ended (the time
      // it took the first time round).
      usleep(std::uniform_int_distribution<unsigned>(0, firstRunMicros * 9 / 10)(rng));
    } else if (target == 0) {
      // Just after the first run was saved.
      readOne(20'000);
      if (!firstRunMicros)
        firstRunMicros = static_cast<unsigned>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
                .count());
      usleep(std::uniform_int_distribution<unsigned>(0, 4'000)(rng));
    } else {
      while (std::chrono::steady_clock::now() < deadline) {
        if (target == 1 && seen.clears >= wanted) break;
        if (target == 2 &&
            (seen.purchases >= wanted || (seen.purchases > 0 && seen.clears > 2 * kClearsPerVisit)))
          break;
        if (!readOne(1000)) break;
      }
      usleep(std::uniform_int_distribution<unsigned>(0, 4'000)(rng));
    }
    kill(pid, SIGKILL);
    while (readOne(0)) {
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended by itself: " << status;

    // The restart.
    auto store = openFileStore(folder);
    ASSERT_EQ(store->notice(), "") << "the file must be intact";
    for (auto& e : fs::directory_iterator(folder))
      ASSERT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();

    if (store->getInt("firstTime") != 1) {
      EXPECT_FALSE(seen.firstRun) << "a first run reported saved was lost";
      for (const char* key :
           {"coins", "levelsCleared", "Controls", "music", "sound", "truk0", "trailer0", "car0"})
        EXPECT_FALSE(store->hasKey(key)) << key << " without firstTime";
      ++outcomes[target][0];
      continue;
    }
    EXPECT_EQ(store->getInt("truk0"), 1);
    EXPECT_EQ(store->getInt("trailer0"), 1);
    EXPECT_EQ(store->getInt("car0"), 1);
    EXPECT_EQ(store->getInt("Controls"), 2);
    EXPECT_EQ(store->getFloat("music"), 1.0f);
    EXPECT_EQ(store->getFloat("sound"), 1.0f);

    // Coins are exactly the first 1000, 500 per level opened, less what the
    // trucks and trailers owned cost: a clear or a purchase cut in half
    // would break this.
    const int levels = store->getInt("levelsCleared");
    int spent = 0;
    int purchases = 0;
    for (size_t i = 1; i < prices.trucks.size(); ++i)
      if (store->getInt(keys::truk(static_cast<int>(i))) == 1) spent += prices.trucks[i], ++purchases;
    for (size_t i = 1; i < prices.trailers.size(); ++i)
      if (store->getInt(keys::trailer(static_cast<int>(i))) == 1) spent += prices.trailers[i], ++purchases;
    EXPECT_EQ(store->getInt("coins"), 1000 + 500 * (levels - 1) - spent)
        << "levelsCleared " << levels << ", spent " << spent;

    // Nothing reported saved is lost; at most the action in flight is missing.
    EXPECT_GE(levels, std::max(previousLevels, 1) + seen.clears) << "a saved clear was lost";
    EXPECT_GE(purchases, previousPurchases + seen.purchases) << "a saved purchase was lost";
    // For a first-run kill: was the first run saved; for the others: had the
    // action in flight landed.
    const bool landed = target == 0 || levels > std::max(previousLevels, 1) + seen.clears ||
                        purchases > previousPurchases + seen.purchases;
    ++outcomes[target][landed ? 1 : 0];
    previousLevels = levels;
    previousPurchases = purchases;
  }
  // The kills did fall where they were aimed: some first runs were cut off
  // before their frame ended and some after.
  EXPECT_GT(outcomes[0][0], 0) << "no kill fell before a first run was saved";
  EXPECT_GT(outcomes[0][1], 0) << "no kill fell after a first run was saved";
  EXPECT_GT(outcomes[1][0] + outcomes[1][1], 0);
  EXPECT_GT(outcomes[2][0] + outcomes[2][1], 0);
}

}  // namespace
}  // namespace at::test
