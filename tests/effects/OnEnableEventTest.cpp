// OnEnableEvent: the event on activation or at start, and the timed event
// after each activation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

#include "effects/OnEnableEvent.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "support/Frames.h"

namespace {

using testsupport::kFrame;

// Records when each of its operations was called, and with what.
class Tally : public at::Component {
  AT_COMPONENT(Tally, at::Component)
 public:
  // Gives the operations the names by which event bindings reach them, both those made by call()
  // and those in the scene text below; renaming one here breaks those strings.
  static void describe(at::Type<Tally>& t) {
    t.op("Now", &Tally::Now).op("Later", &Tally::Later).op("Say", &Tally::Say);
  }
  std::vector<double> now, later;
  std::string said;
  // Whether start() had already run when Now was last called. This tells an event fired during
  // activation, before any frame, from one that waited for the start step.
  bool startedWhenNow = false;
  void start() override { started = true; }
  void Now() {
    now.push_back(at::Time::time());
    startedWhenNow = started;
  }
  void Later() { later.push_back(at::Time::time()); }
  void Say(std::string s) { said = std::move(s); }

 private:
  bool started = false;
};
AT_REGISTER(Tally)

at::EventBinding call(at::GameObject& target, const char* op) {
  // Component and operation are given as text, so they must match the registered names exactly;
  // the compiler does not check them.
  at::EventBinding b;
  b.target = &target;
  b.component = "Tally";
  b.op = op;
  return b;
}

struct Case {
  const char* name;
  bool onStart;
  bool timed;
  // Seconds from an activation to its timed event; it matters only in the cases where timed is
  // true.
  float delay;
  // Expected after activation, one frame, a deactivation and a reactivation.
  size_t firstFrame, afterReactivation;
  bool seesStartedScene;  // the event runs after the scene's start steps
};

}  // namespace

TEST(OnEnableEvent, FiresOnActivationOrAtStartAndTheTimedEventAfterEachActivation) {
  at::log::setEcho(false);
  const Case cases[] = {
      {"on activation", false, false, 0, 1, 2, false},
      {"at start", true, false, 0, 1, 1, true},
      {"on activation, timed", false, true, 1.5f, 1, 2, false},
      {"at start, timed", true, true, 0.5f, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    at::Engine engine;
    auto& host = engine.createObject("Host");
    auto& tally = host.addComponent<Tally>();
    auto& trigger = engine.createObject("Trigger");
    // Hidden before the component is added, so that the activation under test happens only after
    // the options and bindings are set. On an active object the event could run with none of them
    // in place.
    trigger.setActive(false);
    auto& ev = trigger.addComponent<at::OnEnableEvent>();
    ev.OnstartEvent = c.onStart;
    ev.CallEventOfTime = c.timed;
    ev._timeToCallEvent = c.delay;
    ev._Event.addBinding(call(host, "Now"));
    ev._EventAfterSomeTime.addBinding(call(host, "Later"));

    trigger.setActive(true);
    EXPECT_EQ(tally.now.size(), c.onStart ? 0u : 1u) << "fired at once only when not waiting for start";
    engine.frame(kFrame);
    EXPECT_EQ(tally.now.size(), c.firstFrame);
    // An event fired on activation ran before the first frame, so Tally had not started yet; one
    // that waits for start runs once Tally has.
    EXPECT_EQ(tally.startedWhenNow, c.seesStartedScene);

    // One frame has passed since the first activation, so the two timed events are due one frame
    // apart.
    const double activatedAt = engine.time().time;
    // Hiding the trigger here, while the first timed event is still pending, also checks that
    // deactivation does not cancel it: two calls are expected below.
    trigger.setActive(false);
    trigger.setActive(true);
    EXPECT_EQ(tally.now.size(), c.afterReactivation) << "start runs once; activation every time";

    // Two activations each schedule the timed event (the first one from time 0).
    while (engine.time().time < activatedAt + 3) engine.frame(kFrame);
    if (!c.timed) {
      EXPECT_TRUE(tally.later.empty());
      continue;
    }
    // Both activations count even where the plain event waits for start and so ran only once. The
    // size is asserted because the next lines index into the vector.
    ASSERT_EQ(tally.later.size(), 2u);
    EXPECT_NEAR(tally.later[0], c.delay, kFrame + 1e-9);
    EXPECT_NEAR(tally.later[1], activatedAt + c.delay, kFrame + 1e-9);
  }
}

TEST(OnEnableEvent, LoadsFromASceneFileWithAStringArgument) {
  at::log::setEcho(false);
  at::Engine engine;
  auto dir =
      std::filesystem::temp_directory_path() / ("at-effects-" + std::to_string(std::random_device{}()));
  // The random suffix in the folder name keeps parallel runs from writing to, or removing, each
  // other's files.
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "buildlist.json") << R"({"layers": ["Default"], "scenes": []})";
  auto library = std::make_shared<at::ContentLibrary>(dir);
  std::string error;
  auto built = library->buildFromText(R"({"objects": [
    {"name": "Host", "components": [{"type": "Tally"}]},
    {"name": "Trigger", "components": [{"type": "OnEnableEvent", "OnstartEvent": true,
      "CallEventOfTime": true, "_timeToCallEvent": 0.25,
      "_Event": [{"target": "/Host", "component": "Tally", "op": "Say", "arg": "ARMY TRANSPORT"}],
      "_EventAfterSomeTime": [{"target": "/Host", "component": "Tally", "op": "Later"}]}]}]})",
                                      "welcome.json", error);
  // Removed before the assertion, which leaves the test on failure and would otherwise leave the
  // folder behind.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(built) << error;
  engine.attach(std::move(*built), &engine.createScene("welcome"));
  auto* tally = engine.findObject("/Host")->getComponent<Tally>();
  // Attaching the scene must not fire the event by itself: with OnstartEvent set it waits for the
  // first frame, which then delivers the argument from the file to Say.
  EXPECT_EQ(tally->said, "");
  engine.frame(kFrame);
  EXPECT_EQ(tally->said, "ARMY TRANSPORT");
  while (engine.time().time < 0.25 + kFrame) engine.frame(kFrame);
  // The scene activates the trigger once, at time 0, so a single timed event is due at 0.25 s; the
  // loop runs one frame past that to allow for frame rounding.
  EXPECT_EQ(tally->later.size(), 1u);
}
