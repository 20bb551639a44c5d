// A session played in the window and recorded with --record replays without
// a window to the same state. The session is career level 1: the truck is
// driven out of the yard by the arrow keys, paused with Escape on the way and
// resumed with the mouse on the pause panel's Resume button. The keys and
// the mouse are pushed into the window's own event queue, so they take the
// whole way a player's do (window events, key handling, the input layer).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/scenario/Runner.h"
#include "app/window/WindowClient.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiLayout.h"

namespace at {
namespace {

namespace fs = std::filesystem;

void pushKey(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  SDL_PushEvent(&e);
}

// The mouse at window pixel (x, y), counted from the top left.
void pushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

// Answers of the runner's queries, over the game a window or a replay plays.
class Probe {
 public:
  explicit Probe(App& app) : runner_(app, capture_, out_) {}
  std::string operator()(const std::string& query) {
    std::string error;
    auto c = scenario::parseCommand(query, error);
    if (!c) return "error: " + error;
    try {
      return runner_.evaluate(c->query);
    } catch (const std::exception& e) {
      return std::string("error: ") + e.what();
    }
  }

 private:
  LogCapture capture_;
  std::ostringstream out_;
  scenario::Runner runner_;
};

Vec3 vec3(const std::string& printed) {
  Vec3 v(0.0f);
  std::sscanf(printed.c_str(), "(%f, %f, %f)", &v.x, &v.y, &v.z);
  return v;
}

// The level's state that the replay must reach as well.
const char* const kLevelState[] = {
    "get GameControllerNEW.currentState",
    "get GameControllerNEW.presentLevelTimer",
    "active /Routes/L01/Chain/CP2",
    "active /Routes/L01/Chain/CP3",
    "active /HUD/PausePanel",
    "get Time.timeScale",
    "get Time.time",
    "get Time.frameCount",
    "scene",
    "get /Transporter:VehicleController.speed",
};

class SessionRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = gfx::VirtualDisplay::ensure(&why_);
    if (!display_) GTEST_SKIP() << why_;
    dir_ = fs::temp_directory_path() / ("at-record-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    log::setEcho(false);
  }
  void TearDown() override {
    log::setEcho(true);
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  std::unique_ptr<gfx::VirtualDisplay> display_;
  std::string why_;
  fs::path dir_;
};

TEST_F(SessionRecording, AWindowSessionReplaysHeadlessToTheSameState) {
  // A player whose next level is the first of the career.
  {
    auto store = openFileStore(dir_ / "data");
    store->setInt("CurrentLevel", 1);
    store->setInt("levelsCleared", 1);
    store->setInt("coins", 250);
    store->setFloat("music", 0.5f);
    store->commit();
  }
  const fs::path file = dir_ / "session.scn";
  AppOptions o;
  o.dataDir = (dir_ / "data").string();
  o.contentDir = AT_GAME_CONTENT;
  o.scene = 1;
  o.record = file.string();
  o.seconds = 900;  // an automated run; the session ends by closing the window
  // Small, so that software rendering keeps up.
  o.windowWidth = 320;
  o.windowHeight = 180;

  std::unique_ptr<WindowClient> client;
  try {
    client = std::make_unique<WindowClient>(o, "/proc/self/exe");
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no window: " << e.what();
  }
  Probe window(client->app());
  // The player's moves, by game time from the start of play (frames of
  // 1/60 s, so a time names a frame). Game time stands still while paused.
  struct Move {
    double at;
    std::function<void()> act;
  };
  bool pausedSeen = false;
  bool goPressed = false;
  double playFrom = -1;
  size_t next = 0;
  int resumeIn = -1;  // frames until the Resume click, while paused
  bool closing = false;
  Engine& engine = client->app().engine();
  // A button where the window shows it (the input layer counts from the
  // bottom left, the window from the top left), clicked with the mouse.
  auto click = [&](const std::string& name, const std::string& under) {
    GameObject* button = nullptr;
    for (GameObject* g : engine.allObjects(false))
      if (g->name() == name && g->path().find(under) != std::string::npos) button = g;
    if (!button) {
      ADD_FAILURE() << name << " under " << under << " is not shown";
      return;
    }
    const Vec2 screen = Input::of(engine).screenSize();
    const Vec2 c = screenRectOf(*button, screen).center();
    const int x = static_cast<int>(c.x), y = static_cast<int>(screen.y - c.y);
    pushMouse(SDL_MOUSEMOTION, x, y);
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    pushMouse(SDL_MOUSEBUTTONUP, x, y);
  };
  const std::vector<Move> moves = {
      {0.0, [] { pushKey(SDL_SCANCODE_UP, true); }},
      {3.0, [] { pushKey(SDL_SCANCODE_RIGHT, true); }},
      {5.0, [] { pushKey(SDL_SCANCODE_RIGHT, false); }},
      {5.5,
       [&] {
         pushKey(SDL_SCANCODE_ESCAPE, true);
         pushKey(SDL_SCANCODE_ESCAPE, false);
         resumeIn = 20;
       }},
      {6.0, [] { pushKey(SDL_SCANCODE_LEFT, true); }},
      {7.7, [] { pushKey(SDL_SCANCODE_LEFT, false); }},
  };
  client->setBeforeFrame([&](long) {
    if (closing) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return;
    }
    if (resumeIn >= 0) {
      if (engine.time().timeScale == 0) pausedSeen = true;
      if (resumeIn-- == 0) click("Resume", "/PausePanel/");
      return;
    }
    if (!goPressed) {
      // The mission's opening: its GO button once the loading screen is gone.
      if (window("active /HUD/Loading") != "false") return;
      click("OK", "/HUD/Instructions/");
      goPressed = true;
      return;
    }
    if (playFrom < 0) {
      if (window("get GameControllerNEW.currentState") == "isGamePlay") playFrom = engine.time().time;
      if (playFrom < 0) return;
    }
    while (next < moves.size() && engine.time().time - playFrom >= moves[next].at - 1e-6) moves[next++].act();
    // Through the first checkpoint out of the yard: off the throttle, and the
    // player closes the window. (A session of at most 30 s of play.)
    if (next == moves.size() &&
        (window("active /Routes/L01/Chain/CP2") == "true" || engine.time().time - playFrom > 30)) {
      pushKey(SDL_SCANCODE_UP, false);
      closing = true;
    }
  });
  const int code = client->run();
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(closing) << "the session ended before the player was done";
  EXPECT_TRUE(pausedSeen) << "Escape did not pause the game";

  // Out of the yard and through the first checkpoint, resumed and playing.
  const Vec3 truck = vec3(window("get /Transporter.position"));
  EXPECT_GT(truck.z, 75) << window("get /Transporter.position");
  EXPECT_EQ(window("active /Routes/L01/Chain/CP2"), "true");
  EXPECT_EQ(window("get Time.timeScale"), "1");
  std::vector<std::string> state;
  for (const char* q : kLevelState) state.push_back(window(q));
  client.reset();

  // The file reads as the session went: the settings, the level, the click
  // on GO, the keys, the click on Resume.
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string script = text.str();
  for (const char* part :
       {"prefs set-int CurrentLevel 1", "prefs set-float music 0.5", "launch 1", "screen 320 180",
        "key down Up", "key down Escape", "key up Left", "/PausePanel/", "Resume"})
    EXPECT_NE(script.find(part), std::string::npos) << part << " in\n" << script;

  // Without a window: the same state, the truck within a centimetre.
  AppOptions headless;
  headless.headless = true;
  headless.contentDir = AT_GAME_CONTENT;
  App replay(headless, "/proc/self/exe");
  LogCapture capture;
  std::ostringstream out;
  scenario::Runner runner(replay, capture, out);
  std::istringstream lines(script);
  runner.runAll(lines);
  EXPECT_EQ(runner.failed(), 0) << out.str();
  EXPECT_EQ(runner.errors(), 0) << out.str();
  Probe replayed(replay);
  const Vec3 again = vec3(replayed("get /Transporter.position"));
  EXPECT_LE(glm::length(again - truck), 0.01f) << replayed("get /Transporter.position");
  for (size_t i = 0; i < std::size(kLevelState); ++i)
    EXPECT_EQ(replayed(kLevelState[i]), state[i]) << kLevelState[i];
}

}  // namespace
}  // namespace at
