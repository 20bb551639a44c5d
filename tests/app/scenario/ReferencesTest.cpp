// Every reference the runner prints leads back to the object it names, over
// a whole career level of the game's own content: level 2 spawns two cars of
// the same name, and other objects share names with siblings too.
#include <gtest/gtest.h>

#include <sstream>

#include "app/App.h"
#include "app/scenario/Runner.h"
#include "platform/log/Log.h"
#include "platform/reflect/Value.h"
#include "platform/store/SettingsStore.h"

namespace at::scenario {
namespace {

class References : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    AppOptions options;
    options.headless = true;
    options.contentDir = AT_GAME_CONTENT;
    app_ = std::make_unique<App>(options, "");
    runner_ = std::make_unique<Runner>(*app_, capture_, out_);
  }
  void TearDown() override {
    runner_.reset();
    app_.reset();
    log::setEcho(true);
  }

  // Level 2 of the career, entered as the menu leaves it.
  void loadCareerLevel2() {
    SettingsStore& prefs = app_->engine().prefs();
    for (const char* key : {"firstTime", "secondTime", "truk0", "trailer0"}) prefs.setInt(key, 1);
    prefs.setInt("CurrentLevel", 2);
    ASSERT_TRUE(app_->launch());
    ASSERT_TRUE(app_->engine().loadSceneNow(1));
    app_->runFrames(3);
  }

  // What the printed reference of `g` resolves to.
  GameObject* roundTrip(GameObject& g, std::string& printed) {
    printed = Value::object(&g).toString();
    std::string error;
    auto target = parseTarget(printed, error);
    if (!target) {
      ADD_FAILURE() << printed << ": " << error;
      return nullptr;
    }
    try {
      Node n = runner_->resolve(*target);
      return n.kind == Node::Kind::Object ? n.object : nullptr;
    } catch (const std::exception& e) {
      ADD_FAILURE() << printed << ": " << e.what();
      return nullptr;
    }
  }

  LogCapture capture_;
  std::ostringstream out_;
  std::unique_ptr<App> app_;
  std::unique_ptr<Runner> runner_;
};

TEST_F(References, EveryObjectOfACareerLevelRoundTrips) {
  loadCareerLevel2();
  auto all = app_->engine().allObjects(true);
  ASSERT_GT(all.size(), 100u);
  size_t indexed = 0;
  for (GameObject* g : all) {
    std::string printed;
    EXPECT_EQ(roundTrip(*g, printed), g) << printed << " names " << g->path();
    if (printed.ends_with("]")) ++indexed;
  }
  // The level has objects that share a name with a sibling (the two cars at
  // least), so the test covers the indexed form.
  EXPECT_GE(indexed, 1u);
}

TEST_F(References, AVariableKeepsTheObjectItNamed) {
  loadCareerLevel2();
  auto run = [&](const std::string& line) {
    out_.str("");
    runner_->runLine(1, line);
    std::string s = out_.str();
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  };
  EXPECT_EQ(run("get CarTransportController.instantiatedCars"), "[/Car, /Car[1]]");
  run("let c = get CarTransportController.instantiatedCars[1]");
  EXPECT_EQ(run("get $c.position"), run("get CarTransportController.instantiatedCars[1].position"));
  EXPECT_NE(run("get $c.position"), run("get CarTransportController.instantiatedCars[0].position"));
  EXPECT_EQ(runner_->errors(), 0);
}

TEST_F(References, NamesWithTheScriptsOwnCharactersRoundTrip) {
  loadCareerLevel2();
  // Both cars take the same awkward name: escapes and the index together.
  for (GameObject* g : app_->engine().allObjects(true))
    if (g->name() == "Car") g->setName("Odd [1] #2 $x/y\\z.w:v");
  for (GameObject* g : app_->engine().allObjects(true)) {
    if (!g->name().starts_with("Odd")) continue;
    std::string printed;
    EXPECT_EQ(roundTrip(*g, printed), g) << printed;
    // Through a whole script line too: comments and variables are read
    // before the target, and the escapes keep the name out of their way.
    out_.str("");
    runner_->runLine(1, "get " + printed + ".position");
    EXPECT_EQ(out_.str(), Value(g->transform().position()).toString() + "\n") << printed;
  }
  EXPECT_EQ(runner_->errors(), 0);
}

}  // namespace
}  // namespace at::scenario
