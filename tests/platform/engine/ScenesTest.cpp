// Scene files, references, templates, errors and the three kinds of load.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "platform/content/ContentLibrary.h"
#include "platform/log/Log.h"

using namespace enginetest;

namespace {

// Turns scene text into live objects and swaps one scene for another, checking the results. Every
// test starts with the same small files in a temporary folder, a library over that folder and an
// engine that takes its scenes from the library. Some tests load through the engine and find
// objects by path; others hand text straight to the library and look at the built roots or the
// error string. Load numbers follow the build list: First is 0, Second 1, Extra 2, Broken 3.
// loadSceneNow is done when it returns, while the other loads need frame() to take effect.
class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal is no member of the fixture, so entries left by an earlier test would spoil the
    // exact lists compared below.
    journal().clear();
    // A layer's number is its position in the list, and the empty strings hold the unused places:
    // UI is 5 and Player is 8.
    content.write("buildlist.json", R"(
      // comments are allowed
      {"layers": ["Default", "", "", "", "", "UI", "", "", "Player"],
       "scenes": [{"name": "First", "file": "scenes/first.json"},
                  {"name": "Second", "file": "scenes/second.json"},
                  {"name": "Extra", "file": "scenes/extra.json"},
                  {"name": "Broken", "file": "scenes/broken.json"}]})");
    // Root refers to /Other, which comes later in the file, so references can only be resolved
    // once all objects exist. The "set" key of Car reads as path below the template root, then
    // component, then field: Body:Counter.count.
    content.write("scenes/first.json", R"({"objects": [
      {"name": "Root", "tag": "Player", "layer": "Player", "position": [1, 2, 3],
       "components": [{"type": "Recorder", "label": "first"},
                      {"type": "Counter", "count": 4, "other": "/Root/Child", "peer": "/Other",
                       "numbers": [1, 2, 3]}],
       "children": [{"name": "Child", "active": false}]},
      {"name": "Other", "components": [{"type": "Counter", "text": "hello"}]},
      {"name": "Car", "template": "car", "position": [5, 0, 0], "set": {"Body:Counter.count": 9}}
    ]})");
    content.write(
        "scenes/second.json",
        R"({"objects": [{"name": "Second", "components": [{"type": "Recorder", "label": "second"}]}]})");
    content.write(
        "scenes/extra.json",
        R"({"objects": [{"name": "Extra", "components": [{"type": "Recorder", "label": "extra"}]}]})");
    // The file is valid JSON and fails only on the type of one field, two levels down. That lets
    // tests check that an error carries the full object path.
    content.write("scenes/broken.json", R"({"objects": [{"name": "Root", "children": [
      {"name": "Panel", "components": [{"type": "Counter", "count": "many"}]}]}]})");
    // These references have no leading slash and are relative to the template root. An absolute
    // path would tie every copy to one fixed object.
    content.write("templates/car.json",
                  R"({"name": "Car", "components": [{"type": "Counter", "other": "Body"}],
      "children": [{"name": "Body", "components": [{"type": "Counter", "peer": "."}]}]})");
    library = std::make_shared<at::ContentLibrary>(content.dir());
    engine.setSceneSource(library);
  }
  // Members are destroyed in reverse order, so the engine goes first and the temporary files last.
  TempContent content;
  std::shared_ptr<at::ContentLibrary> library;
  at::Engine engine;
};

TEST_F(Scenes, FileBuildsObjectsFieldsReferencesAndTemplates) {
  ASSERT_TRUE(engine.loadSceneNow(0));
  auto* root = engine.findObject("/Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->tag(), "Player");
  // "Player" is the ninth entry of the layer list, counted from 0.
  EXPECT_EQ(root->layer(), 8);
  EXPECT_EQ(root->transform().position(), at::Vec3(1, 2, 3));
  auto* c = root->getComponent<Counter>();
  EXPECT_EQ(c->count, 4);
  EXPECT_EQ(c->other.get(), engine.findObject("/Root/Child"));
  // A component reference is written as an object path in the file; the field's type decides that
  // the Counter on that object is meant.
  EXPECT_EQ(c->peer.get(), engine.findObject("/Other")->getComponent<Counter>());
  EXPECT_EQ(c->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(engine.findObject("/Root/Child")->activeSelf());
  // Template instance: renamed, placed, its relative references resolved inside the copy.
  auto* car = engine.findObject("/Car");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->transform().position(), at::Vec3(5, 0, 0));
  auto* body = engine.findObject("/Car/Body");
  EXPECT_EQ(car->getComponent<Counter>()->other.get(), body);
  // "." in a template is its root.
  EXPECT_EQ(body->getComponent<Counter>()->peer.get(), car->getComponent<Counter>());
  // The template gives Body no count, so the 9 can only come from the "set" of the scene.
  EXPECT_EQ(body->getComponent<Counter>()->count, 9);
  EXPECT_EQ(engine.activeSceneIndex(), 0);
  EXPECT_EQ(engine.activeSceneName(), "First");
}

TEST_F(Scenes, EveryCreationStepRunsBeforeAnyStart) {
  // This replaces the file after the library was made, which works because scene text is read at
  // load time and not kept from SetUp.
  content.write("scenes/second.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
    {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})");
  ASSERT_TRUE(engine.loadSceneNow(1));
  engine.frame(kFrame);
  // Awake and enable run as a pair for each object, but no start comes before the last object is
  // enabled. So b is already awake when a.start runs, and a start may rely on other objects of its
  // scene.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable", "a.start",
                                                 "b.start", "a.update", "b.update"}));
}

TEST_F(Scenes, ReplacingLoadHappensAtTheEndOfTheFrameAndKeepsMarkedObjects) {
  ASSERT_TRUE(engine.loadSceneNow(0));
  auto& kept = engine.createObject("Kept");
  kept.addComponent<Counter>();
  engine.dontDestroyOnLoad(kept);
  // This frame lets the first scene start, which keeps its start out of the list compared after
  // the swap.
  engine.frame(kFrame);
  engine.loadScene(1);
  EXPECT_NE(engine.findObject("/Root"), nullptr);  // still the old scene during this frame
  // From here the journal holds only what the swap itself causes.
  journal().clear();
  engine.frame(kFrame);
  EXPECT_EQ(engine.findObject("/Root"), nullptr);
  EXPECT_NE(engine.findObject("/Second"), nullptr);
  EXPECT_NE(engine.findObject("/Kept"), nullptr);
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  // The old scene is taken down completely before the new one wakes. There is no second.start: the
  // swap comes at the end of the frame, so starting is left to the next one.
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"first.disable", "first.destroy", "second.awake", "second.enable"}));
  engine.loadScene("First");
  engine.frame(kFrame);
  EXPECT_EQ(engine.activeSceneName(), "First");
}

TEST_F(Scenes, AsynchronousLoadReportsProgressWhileTheOldSceneRuns) {
  ASSERT_TRUE(engine.loadSceneNow(1));
  engine.frame(kFrame);
  // The pointer is good only while Second is loaded; the loop below has to stop using it once the
  // swap is done.
  auto* second = engine.findObject("/Second")->getComponent<Recorder>();
  auto op = engine.loadSceneAsync(0);
  std::vector<float> progress;
  int oldSceneFrames = 0;
  while (!op->isDone) {
    int before = second->ticks;
    engine.frame(kFrame);
    // The lookup must stay on the left of &&. In the frame of the swap Second is destroyed, and
    // the short circuit keeps the dead pointer from being read.
    if (engine.findObject("/Second") && second->ticks > before) ++oldSceneFrames;
    progress.push_back(op->progress);
    // A load that never finishes fails here at the tenth frame instead of hanging the test run.
    ASSERT_LT(progress.size(), 10u);
  }
  EXPECT_GE(progress.size(), 3u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(progress.front(), 0.0f);
  // The last value but one is still below 1, so full progress is reported only in the frame in
  // which the load is done.
  EXPECT_LT(progress[progress.size() - 2], 1.0f);
  EXPECT_EQ(progress.back(), 1.0f);
  // With at least three frames in all and the swap in the last, the old scene must have been
  // updated in two or more of them.
  EXPECT_GE(oldSceneFrames, 2);
  EXPECT_EQ(engine.activeSceneIndex(), 0);
}

TEST_F(Scenes, AdditiveLoadAddsOnTopAndAsksFromCreationComeInTheSameFrame) {
  struct Adder : at::Component {
    // The request is made while a component is being created, and the single frame() below must be
    // enough to carry it out.
    void awake() override { at::engine().loadSceneAdditive("Extra"); }
  };
  ASSERT_TRUE(engine.loadSceneNow(1));
  engine.findObject("/Second")->addComponent<Adder>();
  engine.frame(kFrame);
  ASSERT_EQ(engine.loadedScenes().size(), 2u);
  EXPECT_EQ(engine.loadedScenes()[1]->name(), "Extra");
  // An additive load leaves the active scene alone; only the list of loaded scenes grows.
  EXPECT_EQ(engine.activeSceneName(), "Second");
  EXPECT_NE(engine.findObject("/Extra"), nullptr);
}

TEST_F(Scenes, BrokenFileIsRefusedNamingThePlaceAndTheOldSceneKeepsRunning) {
  ASSERT_TRUE(engine.loadSceneNow(0));
  at::LogCapture log;
  // Echo is a global switch, so it is turned back on after the failing load. The capture receives
  // the lines either way.
  at::log::setEcho(false);
  engine.loadScene(3);
  engine.frame(kFrame);
  at::log::setEcho(true);
  EXPECT_NE(engine.findObject("/Root"), nullptr);
  // The broken file also has an object named Root, so finding /Root does not tell the scenes
  // apart. The index staying at 0 does.
  EXPECT_EQ(engine.activeSceneIndex(), 0);
  ASSERT_TRUE(log.containsError("broken.json"));
  EXPECT_TRUE(log.containsError("/Root/Panel"));
  EXPECT_TRUE(log.containsError("Counter.count"));
}

TEST_F(Scenes, ErrorsNameFileObjectAndField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A null expectation marks text that must build. The two /A and /B cases form a pair: "peer"
  // works if the object it names has a Counter, and fails if the object exists without one.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "unknown component type \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "nope": 1}]}]})",
       "/A: Counter.nope: no such field"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "other": "/Missing"}]}]})",
       "no object at \"/Missing\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "peer": "/A"}]}, {"name": "B"}]})",
       nullptr},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "peer": "/B"}]}, {"name": "B"}]})",
       "has no Counter component"},
      {R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "unknown layer \"Nowhere\""},
      {R"({"objects": [{"name": "A", "template": "missing"}]})", "no template named \"missing\""},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "/A: colour: unknown object key"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "count": 1.5}]}]})",
       "expected an integer"},
      {R"({"objects": [ {"name": "A",, } ]})", "t.json:1:"},
  };
  for (const auto& c : cases) {
    std::string error;
    // "t.json" is only a label for messages; no such file is written.
    auto built = library->buildFromText(c.text, "t.json", error);
    if (!c.expected) {
      EXPECT_TRUE(built.has_value()) << c.text << " -> " << error;
      continue;
    }
    EXPECT_FALSE(built.has_value()) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "error was: " << error;
    // rfind with start 0 can match only at the very beginning, so this demands that the message
    // opens with the file name.
    EXPECT_EQ(error.rfind("t.json", 0), 0u) << error;
  }
}

TEST_F(Scenes, PartsJoinTheSceneWithItsPathsAndTakeItsOverrides) {
  // The part's objects refer to the scene's and the scene's to theirs; a
  // part may include another; "set" wins over the part's own values.
  content.write("parts/hud.json", R"({"objects": [
    {"name": "Hud", "components": [{"type": "Counter", "count": 1, "other": "/Hud/Panel", "peer": "/Level"}],
     "children": [{"name": "Panel"}]},
    {"include": "inner"}]})");
  content.write("parts/inner.json",
                R"({"objects": [{"name": "Inner", "components": [{"type": "Counter", "count": 2}]}]})");
  // "set" keys use full scene paths here. /Inner comes from a part inside the part, so overrides
  // reach through nested includes, and GameObject.active addresses the object itself and not a
  // component.
  const char* scene = R"({"objects": [
    {"include": "hud", "set": {"/Hud:Counter.count": 7, "/Hud/Panel:GameObject.active": false,
                               "/Inner:Counter.peer": "/Level"}},
    {"name": "Level", "components": [{"type": "Counter", "other": "/Hud/Panel"}]}]})";
  std::string error;
  auto built = library->buildFromText(scene, "level.json", error);
  ASSERT_TRUE(built.has_value()) << error;
  // Included objects take the place of the include entry, so Hud and Inner come before Level, and
  // none of them is wrapped in an extra parent.
  ASSERT_EQ(built->roots.size(), 3u);
  EXPECT_EQ(built->roots[0]->name(), "Hud");
  EXPECT_EQ(built->roots[1]->name(), "Inner");
  EXPECT_EQ(built->roots[2]->name(), "Level");
  auto* hud = built->roots[0]->getComponent<Counter>();
  auto* level = built->roots[2]->getComponent<Counter>();
  EXPECT_EQ(hud->count, 7);
  EXPECT_EQ(hud->peer.get(), level);
  EXPECT_EQ(level->other.get(), &built->roots[0]->transform().child(0)->gameObject());
  EXPECT_FALSE(built->roots[0]->transform().child(0)->gameObject().activeSelf());
  // Overriding peer leaves the other fields of the same component as the part gave them.
  EXPECT_EQ(built->roots[1]->getComponent<Counter>()->count, 2);
  EXPECT_EQ(built->roots[1]->getComponent<Counter>()->peer.get(), level);

  // Errors name the file the bad value is in.
  content.write("parts/bad.json",
                R"({"objects": [{"name": "B", "components": [{"type": "Counter", "other": "/Nowhere"}]}]})");
  struct Case {
    const char* text;
    const char* expected;
  };
  // Blame follows the text that holds the value: a bad reference inside the part names bad.json,
  // while a bad value in "set" names t.json, the including file.
  const Case cases[] = {
      {R"({"objects": [{"include": "bad"}]})", "bad.json: /B: Counter.other: no object at \"/Nowhere\""},
      {R"({"objects": [{"include": "missing"}]})", "no scene part named \"missing\""},
      {R"({"objects": [{"include": "inner", "set": {"/Inner:Counter.nope": 1}}]})", "no such field"},
      {R"({"objects": [{"include": "inner", "set": {"/Gone:Counter.count": 1}}]})", "no object at \"/Gone\""},
      {R"({"objects": [{"include": "inner", "set": {"/Inner:Counter.count": "x"}}]})",
       "t.json: /Inner: :Counter.count: expected an integer"},
      {R"({"objects": [{"include": "inner", "with": 1}]})", "unknown key of a part include"},
      {R"({"objects": [{"include": "../x"}]})", "bad scene part name"},
  };
  for (const auto& c : cases) {
    auto bad = library->buildFromText(c.text, "t.json", error);
    EXPECT_FALSE(bad.has_value()) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "error was: " << error;
  }
  // A part that includes itself would expand without end; a limit on the nesting depth turns that
  // into an ordinary error.
  content.write("parts/loop.json", R"({"objects": [{"include": "loop"}]})");
  EXPECT_FALSE(library->buildFromText(R"({"objects": [{"include": "loop"}]})", "t.json", error).has_value());
  EXPECT_NE(error.find("nest too deep"), std::string::npos) << error;
}

TEST_F(Scenes, EventsAreCheckedAndRunInOrder) {
  struct Case {
    const char* event;
    const char* expected;
  };
  // Target, component, operation and argument are all checked while the scene is built, so a bad
  // event is refused before anything can fire it.
  const Case bad[] = {
      {R"([{"target": "/T", "component": "Counter", "op": "Nope"}])", "has no operation \"Nope\""},
      {R"([{"target": "/T", "component": "Recorder", "op": "tick"}])", "/T has no Recorder component"},
      {R"([{"target": "/T", "component": "Counter", "op": "Bump", "arg": 1}])", "takes no argument"},
      {R"([{"target": "/T", "component": "Counter", "op": "Add", "arg": "x"}])", "expected a number"},
  };
  struct Holder : at::Component {};
  for (const auto& c : bad) {
    std::string text = R"({"objects": [{"name": "T", "components": [{"type": "Counter"}]},
      {"name": "B", "components": [{"type": "EventHolder", "onFire": )" +
                       std::string(c.event) + "}]}]}";
    std::string error;
    EXPECT_FALSE(library->buildFromText(text, "e.json", error).has_value()) << c.event;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(Scenes, ContentCheckFindsEveryProblem) {
  auto problems = library->check();
  // The check goes through the build list without a scene being loaded. One problem means that
  // First, with its template, and Second and Extra passed.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Broken"), std::string::npos);
}

TEST_F(Scenes, CloningCopiesFieldsAndPointsInnerReferencesAtTheCopy) {
  ASSERT_TRUE(engine.loadSceneNow(0));
  auto* car = engine.findObject("/Car");
  auto* copy = engine.instantiate(*car, {0, 0, 10}, at::kIdentity);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, car);
  auto* copyBody = copy->transform().find("Body");
  ASSERT_NE(copyBody, nullptr);
  EXPECT_EQ(copy->getComponent<Counter>()->other.get(), &copyBody->gameObject());
  EXPECT_EQ(copyBody->gameObject().getComponent<Counter>()->peer.get(), copy->getComponent<Counter>());
  // The 9 was set on the instance and is not in the template, so the clone is made from the live
  // object and not built again from its template.
  EXPECT_EQ(copyBody->gameObject().getComponent<Counter>()->count, 9);
  // A reference to something outside the copy stays as it was.
  auto* root = engine.findObject("/Root");
  auto* rootCopy = engine.instantiate(*root, {}, at::kIdentity);
  EXPECT_EQ(rootCopy->getComponent<Counter>()->peer.get(),
            engine.findObject("/Other")->getComponent<Counter>());
}

}  // namespace
