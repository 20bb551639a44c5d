#pragma once
// A career level in play for the benchmarks: the saved settings of a player
// who has reached it through the menu, the transport scene loaded, the
// opening skipped (it skips itself after a few seconds) and the rain of
// the rainy levels started. The countdown is kept far from zero so that the
// level stays in play however long a benchmark runs.
#include <string>

#include <benchmark/benchmark.h>

#include "app/App.h"
#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace bench {

class LevelInPlay {
 public:
  // Returns an error text, or an empty one when the level is in play.
  std::string open(at::App& app, int level) {
    at::Engine& engine = app.engine();
    at::SettingsStore& prefs = engine.prefs();
    prefs.setInt("firstTime", 1);
    prefs.setInt("secondTime", 1);
    prefs.setInt("levelsCleared", level);
    prefs.setInt("CurrentLevel", level);
    prefs.setInt("Controls", 2);
    prefs.setInt("truk0", 1);
    prefs.setInt("trailer0", 1);
    if (!engine.loadSceneNow(1)) return "the transport scene does not load";
    for (int i = 0; i < 20 * 60; ++i) {
      engine.frame(at::App::kFrameStep);
      if (!controller_) controller_ = engine.findObjectOfType<at::GameControllerNEW>();
    }
    if (!controller_ || controller_->currentState != at::GameControllerNEW::GameState::isGamePlay)
      return "level " + std::to_string(level) + " is not in play after 20 s";
    return {};
  }

  // Call once a frame, before it.
  void keepInPlay() {
    if (++frames_ % 600 == 1) controller_->presentLevelTimer = 3000;
  }

 private:
  at::GameControllerNEW* controller_ = nullptr;
  long frames_ = 0;
};

// The game headless with a career level in play, for one benchmark function.
// The log is quiet while it lives; when the level does not come into play the
// benchmark is skipped with the reason and ok() is false.
class HeadlessLevel {
 public:
  HeadlessLevel(benchmark::State& state, int number) : app_(quietHeadless(), "/proc/self/exe") {
    if (std::string error = level_.open(app_, number); !error.empty())
      state.SkipWithError(error.c_str());
    else
      ok_ = true;
  }
  ~HeadlessLevel() { at::log::setEcho(true); }
  HeadlessLevel(const HeadlessLevel&) = delete;
  HeadlessLevel& operator=(const HeadlessLevel&) = delete;

  bool ok() const { return ok_; }
  at::Engine& engine() { return app_.engine(); }
  // Call once a frame, before it.
  void keepInPlay() { level_.keepInPlay(); }

 private:
  // Runs before the game is made, so that its start-up says nothing.
  static at::AppOptions quietHeadless() {
    at::log::setEcho(false);
    at::AppOptions o;
    o.headless = true;
    return o;
  }

  at::App app_;
  LevelInPlay level_;
  bool ok_ = false;
};

}  // namespace bench
