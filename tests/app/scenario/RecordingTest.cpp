// A recorded session replays to the same state: every kind of input the
// window feeds the input layer, frames of the standard step and of others,
// and saved settings of every type, written by the session recorder and
// played back by the runner. (The window itself is tested in
// tests/app/window/SessionRecordingTest.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/scenario/Runner.h"
#include "app/scenario/SessionRecorder.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiLayout.h"

namespace at::scenario {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<App> buttonsApp() {
  AppOptions options;
  options.headless = true;
  options.contentDir = AT_SCENARIO_CONTENT;
  options.scene = 3;  // Buttons
  return std::make_unique<App>(options, "");
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the input layer and the game hold after a session.
std::string stateOf(App& app, LogCapture& capture) {
  std::ostringstream out;
  Runner probe(app, capture, out);
  std::string s;
  for (const char* q : {"get /Score:TestCounter.count", "get /Score:TestCounter.label", "get Time.time",
                        "get Time.realtime", "get Time.frameCount", "scene"}) {
    std::string error;
    auto c = parseCommand(q, error);
    s += std::string(q) + " = " + probe.evaluate(c->query) + "\n";
  }
  Input& in = Input::of(app.engine());
  s += "keys " + std::to_string(in.isKey("left shift")) + std::to_string(in.isKey("a")) + "\n";
  s += "mouse " + Value(in.mousePosition()).toString() + " held " + std::to_string(in.mouseButton(0)) + "\n";
  s += "touches " + std::to_string(in.touchCount()) + " pad " + std::to_string(in.gamepadConnected()) + " " +
       Value(in.gamepadAxis("leftx")).toString() + " " + std::to_string(in.gamepadButton("a")) + "\n";
  s += "tilt " + Value(in.acceleration()).toString() + " screen " + Value(in.screenSize()).toString() + "\n";
  for (const StoredSetting& e : app.engine().prefs().entries())
    s += e.key + "=" +
         std::visit(
             [](const auto& v) {
               if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                 return v;
               else
                 return Value(v).toString();
             },
             e.value) +
         "\n";
  return s;
}

TEST(Recording, ASessionReplaysToTheSameState) {
  log::setEcho(false);
  const fs::path file = fs::temp_directory_path() / ("at-recording-" + std::to_string(::getpid()) + ".scn");
  LogCapture capture;
  std::string recorded;
  {
    auto app = buttonsApp();
    Engine& e = app->engine();
    SettingsStore& prefs = e.prefs();
    prefs.setInt("coins", 1500);
    prefs.setFloat("music", 0.1f);
    prefs.setString("Control", "wheel #2 costs $5");
    prefs.setString("Big Key", "C:\\games\\truck");
    prefs.setString("Empty", "");
    prefs.setString("Broken", "two\nlines");  // no line can carry it: noted, not set
    SessionRecorder recorder(e, file);
    SessionRecorder::Start start;
    start.seed = 7;
    start.scene = 3;
    start.windowSize = "800x600";
    recorder.begin(start);
    ASSERT_TRUE(app->launch());
    Input& in = Input::of(e);
    auto frames = [&](int n, double step) {
      for (int i = 0; i < n; ++i) {
        e.frame(step);
        recorder.frameDone(step);
      }
    };
    // As the window gives them: the size and the made-up tilt every frame.
    for (int i = 0; i < 3; ++i) {
      in.setScreenSize(800, 600);
      in.setAcceleration({0, 0, -1});
      frames(1, App::kFrameStep);
    }
    GameObject* play = e.findObject("/Canvas/Play");
    ASSERT_TRUE(play);
    const Vec2 spot = screenRectOf(*play, in.screenSize()).center();
    in.pointerMove(spot);
    in.pointerDown(spot);
    frames(2, App::kFrameStep);
    in.pointerUp(spot);
    in.setKey("Left Shift", true);
    in.setKey("NoSuchKey", true);  // the game does not know it: nothing to replay
    frames(5, 0.021);              // a slow frame or five
    in.touchDown(3, {100.5f, 200.25f});
    in.touchMove(3, {110, 190});
    in.setGamepadConnected(true);
    in.setGamepadAxis("leftx", -0.3f);
    in.setGamepadButton("a", true);
    in.setAcceleration({0.25f, 0, -0.968f});
    in.scroll({0, -1});
    frames(4, App::kFrameStep);
    in.releaseAll();  // the window lost the focus
    in.setKey("a", true);
    frames(1, 0.1);
    recorded = stateOf(*app, capture);
    EXPECT_TRUE(recorder.finish());
  }
  const std::string script = readFile(file);
  // The file reads as the session went.
  for (const char* part :
       {"prefs set-string Control wheel \\#2 costs \\$5", "prefs set-string Big\\ Key C:\\games",
        "prefs set-string Empty\n", "# prefs Broken holds a text", "seed 7", "launch 3", "screen 800 600",
        "frames 3\n", "# /Canvas/Play", "key down LeftShift", "frames 5 step 0.021",
        "touch down 3 100.5 200.25", "pad axis leftx -0.3", "tilt 0.25 0 -0.968", "release-all",
        "frames 1 step 0.1", "expect get Time.frameCount == 15"})
    EXPECT_NE(script.find(part), std::string::npos) << part << " in\n" << script;
  EXPECT_EQ(script.find("NoSuchKey"), std::string::npos);
  // One line for the size and the tilt the window set again every frame.
  EXPECT_EQ(script.find("screen 800 600"), script.rfind("screen 800 600"));

  auto replay = buttonsApp();
  std::ostringstream out;
  Runner runner(*replay, capture, out);
  std::ifstream in(file);
  runner.runAll(in);
  EXPECT_EQ(runner.failed(), 0) << out.str();
  EXPECT_EQ(runner.errors(), 0) << out.str();
  std::string replayed = stateOf(*replay, capture);
  // The line that could not be written is the one difference.
  EXPECT_NE(recorded.find("Broken=two\nlines\n"), std::string::npos);
  std::string expected = recorded;
  expected.erase(expected.find("Broken=two\nlines\n"), std::string("Broken=two\nlines\n").size());
  EXPECT_EQ(replayed, expected);
  EXPECT_NE(replayed.find("count = 1"), std::string::npos) << "the pointer pressed Play";
  fs::remove(file);
  log::setEcho(true);
}

}  // namespace
}  // namespace at::scenario
