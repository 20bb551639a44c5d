// The front end as scene files wire it: launch, welcome, the menu added on
// top, then the buttons a player presses down to a level.
#include <gtest/gtest.h>

#include "MenuFixtures.h"
#include "core/flow/firstLevel.h"
#include "menu/LevelButton.h"
#include "menu/mainMenuController.h"
#include "platform/content/ContentLibrary.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"

using namespace menutest;

namespace {

// Loads the game's scene files through the content library and drives them with button clicks,
// checking panels, prefs and the active scene after each stage. The shared launch step brings the
// engine from scene 0 to a menu that is ready to use, and both tests start from it. A log capture
// runs alongside, so a test can end by asking whether any error was written on the way.
class SceneFiles : public ::testing::Test {
 protected:
  SceneFiles() {
    at::log::setEcho(false);
    engine.setSceneSource(std::make_shared<at::ContentLibrary>(AT_MENU_TEST_SCENES));
  }
  // The echo setting lives outside the fixture, so it is put back for the tests that follow.
  ~SceneFiles() override { at::log::setEcho(true); }

  // Launch to the menu: the welcome types its texts, rotates its two messages,
  // adds the menu and lifts its loading panel.
  at::mainMenuController& launchToMenu() {
    EXPECT_TRUE(engine.loadSceneNow(0));
    auto* welcome = engine.findObjectOfType<at::firstLevel>();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function has to return a reference.
    EXPECT_NE(welcome, nullptr);
    engine.frame(kFrame);
    engine.call(*welcome, "showIns", at::Value("ARMY"));
    // Typing time follows the text: four steps for the first text, then one message step per
    // character, so a 20-character message adds 20 steps. Changing the message or the step
    // constants moves the wait with them.
    const double typed = 4 * at::firstLevel::kFirstTextStep +
                         static_cast<double>(std::string(at::firstLevel::kWelcomeMessage).size()) *
                             at::firstLevel::kMessageStep;
    // The end is an absolute engine time, hence the current time in the sum. The fixed waits after
    // the typing come to 6 seconds, and 0.1 more carries the run past the last of them.
    runUntil(engine, engine.time().time + typed + 1 + 2 + 3 + 0.1);
    EXPECT_TRUE(sceneLoaded(engine, 2));
    EXPECT_FALSE(welcome->loadingPanel->activeSelf());
    auto* menu = engine.findObjectOfType<at::mainMenuController>();
    EXPECT_NE(menu, nullptr);
    return *menu;
  }
  // A button that isn't found ends only this helper, not the test that called it. The name is
  // looked up from the given panel, so the same button name can be used on several panels.
  static void press(at::GameObject& panel, const char* button) {
    auto* t = panel.transform().find(button);
    ASSERT_NE(t, nullptr) << button;
    t->gameObject().getComponent<at::Button>()->click();
  }

  // Every error line written so far (a scene reference left unset shows here).
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (auto& l : log.lines())
      if (l.level == at::LogLevel::Error) out.push_back(l.text);
    return out;
  }

  // Declared ahead of the engine, so it is built first and destroyed last.
  at::LogCapture log;
  at::Engine engine;
};

}  // namespace

TEST_F(SceneFiles, FromLaunchThroughTheGarageToTheFirstCareerLevel) {
  auto& menu = launchToMenu();
  EXPECT_EQ(engine.prefs().getInt("firstTime"), 1);
  EXPECT_EQ(engine.prefs().getInt("firestTimeUser"), 1);
  EXPECT_EQ(menu.CoinText[0]->text, "1000");

  press(*menu.landingPanel, "Play");
  runUntil(engine, engine.time().time + 0.5);
  ASSERT_TRUE(menu.ModeSelectionPanel->activeSelf());
  press(*menu.ModeSelectionPanel, "Career");
  engine.frame(kFrame);
  ASSERT_TRUE(menu.TruckSelectionPanel->activeSelf());
  // One step on from truck 0 gives the SelectedTruck of 1 checked below; the trailer is confirmed
  // without stepping, so it stays 0.
  press(*menu.TruckSelectionPanel, "Next");
  EXPECT_EQ(menu.textTruckName->text, "CAB OVER TRUCK");
  press(*menu.TruckSelectionPanel, "Confirm");
  ASSERT_TRUE(menu.TrailerSelectionPanel->activeSelf());
  press(*menu.TrailerSelectionPanel, "Confirm");
  EXPECT_EQ(engine.prefs().getInt("SelectedTruck"), 1);
  EXPECT_EQ(engine.prefs().getInt("SelectedTrailer"), 0);
  ASSERT_TRUE(menu.levelSelectionPanel->activeSelf());
  engine.frame(kFrame);

  // The career grid: level 1 open and highlighted and animated, level 2 locked.
  auto* career = menu.normalLevelsPanel.get();
  auto* level1 = career->transform().find("Level1");
  auto* level2 = career->transform().find("Level2");
  auto* button1 = level1->gameObject().getComponent<at::LevelButton>();
  auto* button2 = level2->gameObject().getComponent<at::LevelButton>();
  EXPECT_EQ(button1->text->text, "1");
  EXPECT_FALSE(button1->lockObj->activeSelf());
  EXPECT_TRUE(button1->HoverImage->activeSelf());
  EXPECT_TRUE(button2->lockObj->activeSelf());
  EXPECT_TRUE(level1->gameObject().getComponent<at::TweenAnimation>()->isPlaying());

  press(*career, "Level1");
  EXPECT_TRUE(menu.loadingPanel->activeSelf());
  // The press only has to show the loading panel at once; the scene change is given six frames to
  // finish.
  frames(engine, 6);
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  EXPECT_EQ(engine.prefs().getInt("CurrentLevel"), 1);
  // Comparing the whole list with an empty one makes a failure print the error texts themselves.
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(SceneFiles, ASecondGridButtonStartsTheSceneItNames) {
  auto& menu = launchToMenu();
  menu.playbutton();
  press(*menu.ModeSelectionPanel, "Parking");
  engine.frame(kFrame);
  ASSERT_TRUE(menu.SecondLevelsPanel->activeSelf());
  EXPECT_EQ(engine.prefs().getInt("Mode"), 2);
  engine.frame(kFrame);
  // A fresh install opens parking level 1 (counter 1).
  EXPECT_EQ(engine.prefs().getInt("levelsClearedParking"), 1);
  // The path form reaches a grandchild: the Lock object under the Level1 button.
  EXPECT_FALSE(menu.SecondLevelsPanel->transform().find("Level1/Lock")->gameObject().activeSelf());
  press(*menu.SecondLevelsPanel, "Level1");
  EXPECT_TRUE(menu.loadingPanel->activeSelf());
  frames(engine, 6);
  EXPECT_EQ(engine.activeSceneName(), "Parking1");
  EXPECT_EQ(engine.activeSceneIndex(), 3);
}
