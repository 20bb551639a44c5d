// Mode screen, level grids, the scroll animation, starting levels, coins and
// the reward buttons.
#include <gtest/gtest.h>

#include "MenuBuilder.h"
#include "menu/DisplaySettings.h"
#include "menu/ModeGate.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/tween/Ease.h"

using namespace menutest;

namespace {

// Silences the log echo until the scope ends. Being the first local of each test that uses it, it
// outlives the engine.
struct Quiet {
  Quiet() { at::log::setEcho(false); }
  ~Quiet() { at::log::setEcho(true); }
};

// An engine whose build list has scenes 0..(3 + extra - 1).
struct MenuEngine {
  explicit MenuEngine(int extra = 0) { engine.setSceneSource(gameScenes(extra)); }
  at::Engine engine;
};

// Counts the locks that are switched off. An empty entry counts as neither open nor closed, so
// this also works on an array with gaps.
int openLocks(const std::vector<at::Ref<at::GameObject>>& locks) {
  int n = 0;
  for (auto& l : locks) n += l && !l->activeSelf();
  return n;
}

// The first `n` locks are gone and the rest are in place.
::testing::AssertionResult openedFirst(const std::vector<at::Ref<at::GameObject>>& locks, int n) {
  // Lock i must be shown exactly when i >= n. With n = 0 all must be up, and with n at or above
  // the size all must be gone. Entries are used without a null check, so an array with an emptied
  // entry has to go through openLocks() instead. The message names the first lock that is wrong.
  for (int i = 0; i < static_cast<int>(locks.size()); ++i)
    if (locks[static_cast<size_t>(i)]->activeSelf() != (i >= n))
      return ::testing::AssertionFailure() << "lock " << i << (i < n ? " still shown" : " removed");
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Modes, ModeButtonSwitchesPanelsOneFrameLaterAndWritesTheMode) {
  Quiet q;
  MenuEngine me;
  auto& engine = me.engine;
  engine.prefs().setInt("firstTime", 1);  // a later run: the counter is not reset to its first-run default
  // Ten parking levels are just enough for the fourth mode to let the player in; with fewer, case
  // 4 below would change nothing.
  engine.prefs().setInt("levelsClearedParking", 10);
  Menu m(engine);
  m.run();
  struct Case {
    int value;
    // Objects that must be shown and hidden after the switch. Those not listed for a case are not
    // checked.
    std::vector<at::GameObject*> on, off;
    int mode;  // 0: not written
  };
  // Modes 1 and 2 lead to the truck screen, modes 3 and 4 straight to the levels, and 0 goes back
  // to the landing screen. Mode 2 also removes its own lock image.
  const Case cases[] = {
      {1,
       {m.truckScreen, m.trucksParent, m.careerGrid},
       {m.modes, m.secondGrid, m.thirdGrid, m.fourthGrid},
       1},
      {2, {m.levels, m.secondGrid, m.truckScreen}, {m.modes, m.modeLock2, m.thirdGrid, m.fourthGrid}, 2},
      {3, {m.levels, m.thirdGrid}, {m.modes, m.careerGrid}, 3},
      {4, {m.levels, m.fourthGrid}, {m.modes, m.careerGrid, m.secondGrid, m.thirdGrid}, 4},
      {0, {m.landing}, {m.modes}, 0},
  };
  for (const Case& c : cases) {
    // Clears what the previous case wrote, so that a mode left unwritten reads as 0.
    engine.prefs().setInt("Mode", 0);
    // Each object is first put in the opposite state, so no expectation holds before the
    // controller acts.
    for (auto* o : c.on) o->setActive(false);
    for (auto* o : c.off) o->setActive(true);
    m.ctrl->modeSelectionFunction(c.value);
    // The call only schedules the switch; nothing may show before the next frame.
    for (auto* o : c.on)
      EXPECT_FALSE(o->activeSelf()) << "mode " << c.value << " acted at once on " << o->name();
    engine.frame(kFrame);
    for (auto* o : c.on) EXPECT_TRUE(o->activeSelf()) << "mode " << c.value << ": " << o->name();
    for (auto* o : c.off) EXPECT_FALSE(o->activeSelf()) << "mode " << c.value << ": " << o->name();
    EXPECT_EQ(engine.prefs().getInt("Mode"), c.mode) << "mode " << c.value;
  }
}

TEST(Modes, FourthModeStaysShutUntilTenParkingLevels) {
  Quiet q;
  // 9 and 10 are the two sides of the limit. The firstTime mark below keeps the seeded counter
  // from being replaced by its default.
  for (auto [parking, opens] : {std::pair{9, false}, std::pair{10, true}, std::pair{0, false}}) {
    MenuEngine me;
    me.engine.prefs().setInt("firstTime", 1);
    me.engine.prefs().setInt("levelsClearedParking", parking);
    Menu m(me.engine);
    m.run();
    m.modes->setActive(true);
    m.ctrl->modeSelectionFunction(4);
    // One frame more than a switch needs, so a closed mode is shown to stay closed and not just to
    // be late.
    frames(me.engine, 2);
    EXPECT_EQ(m.fourthGrid->activeSelf(), opens) << parking;
    EXPECT_EQ(m.levels->activeSelf(), opens) << parking;
    EXPECT_EQ(m.modes->activeSelf(), !opens) << parking;
    EXPECT_EQ(me.engine.prefs().getInt("Mode"), opens ? 4 : 0) << parking;
  }
}

TEST(Modes, HighlightFollowsCareerAndParkingProgress) {
  Quiet q;
  struct Case {
    int career, parking, lit;
  };
  // In these cases career 14 or less lights the first mode, 15 the second and 16 or more the
  // third. Parking 18 lights the fourth whatever the career says, while 17 does not: career 30
  // with parking 17 still gives 3.
  const Case cases[] = {{1, 0, 1},   {14, 0, 1},  {15, 0, 2}, {16, 0, 3}, {18, 0, 3},
                        {30, 17, 3}, {15, 17, 2}, {1, 18, 4}, {16, 18, 4}};
  for (const Case& c : cases) {
    MenuEngine me;
    me.engine.prefs().setInt("firstTime", 1);
    me.engine.prefs().setInt("levelsCleared", c.career);
    me.engine.prefs().setInt("levelsClearedParking", c.parking);
    Menu m(me.engine);
    // If this highlight were left on next to the right one, litHover() would return -2 and the
    // case would fail.
    m.hover[3]->setActive(true);  // whatever the scene shows first
    m.run();
    // Not the same method as playButton(), which differs only in a capital letter and loads a
    // scene.
    m.ctrl->playbutton();
    EXPECT_EQ(m.litHover(), c.lit) << "career " << c.career << " parking " << c.parking;
  }
}

TEST(Modes, ModeLockImagesGoFromTwentyLevels) {
  Quiet q;
  // The start sets the three images together from the career counter, and 20 is the first value
  // that removes them.
  for (auto [career, locked] : {std::pair{19, true}, std::pair{20, false}, std::pair{25, false}}) {
    MenuEngine me;
    me.engine.prefs().setInt("firstTime", 1);
    me.engine.prefs().setInt("levelsCleared", career);
    Menu m(me.engine);
    m.run();
    EXPECT_EQ(m.modeLock2->activeSelf(), locked) << career;
    EXPECT_EQ(m.modeLock3->activeSelf(), locked) << career;
    EXPECT_EQ(m.modeLock4->activeSelf(), locked) << career;
  }
  // A fresh store has one career level open, so all the images are up again. The first call
  // removes only the second mode's image, and the parking one removes the third's.
  MenuEngine me;
  Menu m(me.engine);
  m.run();
  m.ctrl->showFreeRoamLockMessage();
  EXPECT_FALSE(m.modeLock2->activeSelf());
  EXPECT_TRUE(m.modeLock3->activeSelf());
  m.ctrl->showFreeRoamLockMessageParking();
  EXPECT_FALSE(m.modeLock3->activeSelf());
}

TEST(Modes, GridLocksOpenByTheirCounters) {
  Quiet q;
  MenuEngine me;
  auto& p = me.engine.prefs();
  p.setInt("firstTime", 1);
  // The counters differ from one another, so a grid that read the wrong one would open the wrong
  // number of locks.
  p.setInt("levelsCleared", 4);
  p.setInt("levelsClearedDog", 3);
  p.setInt("levelsClearedParking", 0);
  Menu m(me.engine);
  m.run();
  // A reference and not a copy, so later changes to the lock arrays are seen through it.
  const auto& c = *m.ctrl;
  m.ctrl->initializeLevelsPanel();
  EXPECT_TRUE(openedFirst(c.levelLocks, 4));
  // The second grid follows the parking counter: 0 opens nothing.
  m.ctrl->initializeSecondLevelsPanel();
  EXPECT_TRUE(openedFirst(c.SecondLevelLocks, 0));
  // The third grid follows the dog counter.
  m.ctrl->initializeThirdLevelsPanel();
  EXPECT_TRUE(openedFirst(c.ThirdLevelLocks, 3));
  // The fourth grid's range includes its counter: no stunt level cleared still opens its first level.
  m.ctrl->initializeFourthLevelsPanel();
  EXPECT_TRUE(openedFirst(c.FourthLevelLocks, 1));
  // Since the counter itself is included, 2 opens locks 0, 1 and 2, which makes three.
  p.setInt("levelsClearedStunt", 2);
  m.ctrl->initializeFourthLevelsPanel();
  EXPECT_TRUE(openedFirst(c.FourthLevelLocks, 3));

  // A counter past the end of an array opens them all; an empty entry is skipped; locks never come back.
  p.setInt("levelsClearedParking", 40);
  // The grid has 10 locks. With one entry emptied, a counter of 40 can open just 9, and neither
  // the gap nor the end of the array may be overrun.
  m.ctrl->SecondLevelLocks[2].reset();
  m.ctrl->initializeSecondLevelsPanel();
  EXPECT_EQ(openLocks(c.SecondLevelLocks), 9);
  // The counter drops from 4 to 1, yet the four locks opened earlier stay open.
  p.setInt("levelsCleared", 1);
  m.ctrl->initializeLevelsPanel();
  EXPECT_TRUE(openedFirst(c.levelLocks, 4));
}

TEST(Modes, CareerGridScrollsAfterTheGarageWithTheBackInEase) {
  Quiet q;
  struct Case {
    int cleared;
    float target;
    double delay;
  };
  // Six of the 15 career levels give the target 6 / 15 = 0.4, and 15 of 15 give 1.0. Four levels
  // leave the target at 0 and begin after a shorter wait.
  for (const Case& c : {Case{4, 0.0f, 0.3}, Case{6, 0.4f, 0.8}, Case{15, 1.0f, 0.8}}) {
    MenuEngine me;
    me.engine.prefs().setInt("firstTime", 1);
    me.engine.prefs().setInt("levelsCleared", c.cleared);
    Menu m(me.engine);
    m.run();
    // Any value other than 0.7 will do here; it makes the jump visible.
    m.careerBar->setValue(0.1f);
    m.ctrl->selectTruckandTrailer();
    // No frame has run since the call, so the waits below count from the call itself.
    const double t0 = me.engine.time().time;
    me.engine.frame(kFrame);
    EXPECT_FLOAT_EQ(m.careerBar->value(), 0.7f) << c.cleared;  // the jump
    // The last frame before the wait is over: the bar must still rest where it jumped to.
    runUntil(me.engine, t0 + c.delay - kFrame);
    EXPECT_FLOAT_EQ(m.careerBar->value(), 0.7f) << c.cleared;
    // Halfway through the second the back-in ease says where the bar is.
    runUntil(me.engine, t0 + c.delay + 0.5);
    // Taken from the clock and not assumed to be 0.5, as stepping by whole frames can end a little
    // past the time asked for. The scroll lasts one second, so the seconds gone by are also the
    // share done.
    const double progress = me.engine.time().time - t0 - c.delay;
    // Start plus distance times ease. The ease is negative at this point, so the bar sits above
    // 0.7 when the target is lower and below 0.7 when it is higher.
    const float expected =
        0.7f + (c.target - 0.7f) * at::evaluateEase(at::Ease::InBack, static_cast<float>(progress));
    EXPECT_NEAR(m.careerBar->value(), expected, 0.02) << c.cleared;
    // The back-in ease first pulls away from the target.
    EXPECT_LT((m.careerBar->value() - 0.7f) * (c.target - 0.7f), 0.0f) << c.cleared;
    // The extra frame lets the scroll take its last step and settle on the target.
    runUntil(me.engine, t0 + c.delay + 1.0 + kFrame);
    EXPECT_NEAR(m.careerBar->value(), c.target, 1e-5) << c.cleared;
  }
}

TEST(Modes, ThirdModeScrollsTheParkingGridOverFiftyLevels) {
  Quiet q;
  MenuEngine me;
  me.engine.prefs().setInt("firstTime", 1);
  // Ten levels out of fifty give the target 10 / 50 = 0.2.
  me.engine.prefs().setInt("levelsClearedParking", 10);
  Menu m(me.engine);
  m.run();
  m.ctrl->modeSelectionFunction(3);
  me.engine.frame(kFrame);  // the mode switch
  // The scroll is set going by the mode switch, so its time counts from the frame that made the
  // switch and not from the button.
  const double t0 = me.engine.time().time;
  me.engine.frame(kFrame);
  EXPECT_FLOAT_EQ(m.parkingBar->value(), 0.7f);
  // A wait of 0.8 seconds, one second of scrolling and a frame to settle.
  runUntil(me.engine, t0 + 1.8 + kFrame);
  EXPECT_NEAR(m.parkingBar->value(), 0.2f, 1e-5);
  // The career bar was never set in this test, so 0 shows that the third mode moves only its own
  // bar.
  EXPECT_FLOAT_EQ(m.careerBar->value(), 0.0f);
}

TEST(Modes, CareerLevelSevenLoadsTheTransportSceneWhateverTheMode) {
  Quiet q;
  // Each mode is tried with and without internet. The connection may change only the PauseAdCallDB
  // flag, and neither may change the scene.
  for (int mode : {0, 1, 2, 3, 4}) {
    for (bool online : {true, false}) {
      MenuEngine me;
      auto& engine = me.engine;
      at::Device::of(engine).setInternetReachable(online);
      engine.prefs().setInt("Mode", mode);
      Menu m(engine);
      m.run();
      // Shown by hand first, since the check that the call hides it would otherwise prove nothing.
      m.levels->setActive(true);
      m.ctrl->selectedLevelCarrier(7);
      EXPECT_EQ(engine.prefs().getInt("CurrentLevel"), 7);
      EXPECT_EQ(engine.prefs().getInt("PauseAdCallDB"), online ? 1 : 0);
      EXPECT_FALSE(m.levels->activeSelf());
      EXPECT_TRUE(m.loading->activeSelf());
      engine.frame(kFrame);
      EXPECT_EQ(m.loadingText->text, "Loading trucks");  // the first message at once
      // Loading takes several frames, and six are enough for scene 1, the transport scene, to
      // become the active one.
      frames(engine, 6);
      EXPECT_EQ(engine.activeSceneIndex(), 1) << "mode " << mode;
    }
  }
}

TEST(Modes, LoadingMessagesRotateOncePerSecondAndStopAtTheEnd) {
  Quiet q;
  MenuEngine me;
  Menu m(me.engine);
  m.run();
  // Called directly, so the messages run without a scene load that could replace the menu.
  m.ctrl->showLoadingScreen();
  const double t0 = me.engine.time().time;
  me.engine.frame(kFrame);
  EXPECT_EQ(m.loadingText->text, "Loading trucks");
  runUntil(me.engine, t0 + 1.0);
  EXPECT_EQ(m.loadingText->text, "Loading cars");
  runUntil(me.engine, t0 + 2.0);
  EXPECT_EQ(m.loadingText->text, "Almost there");
  // At the third second the counter is already past the last message. That call ends the
  // repetition and leaves the text as it was.
  runUntil(me.engine, t0 + 3.0);
  EXPECT_FALSE(m.ctrl->isInvoking("LoadingPanelMessagefunc"));
  EXPECT_EQ(m.ctrl->loadingPanelMessageCounter, 3);  // not reset
  EXPECT_EQ(m.loadingText->text, "Almost there");
}

TEST(Modes, PlayButtonLoadsTheSceneThatTheModesCounterNames) {
  Quiet q;
  struct Case {
    int mode, scene;  // -1: nothing loads and the level screen stays
  };
  // The counter's value is itself the scene index: career 3, parking 4 and dog 5 for modes 1, 3
  // and 4. Modes 2 and 0 start nothing.
  for (const Case& c : {Case{1, 3}, Case{3, 4}, Case{4, 5}, Case{2, -1}, Case{0, -1}}) {
    // Four extra scenes, so that indexes 3, 4 and 5 exist. The default list ends at 2.
    MenuEngine me(4);  // scenes 0..6
    auto& p = me.engine.prefs();
    p.setInt("firstTime", 1);
    p.setInt("levelsCleared", 3);
    p.setInt("levelsClearedParking", 4);
    p.setInt("levelsClearedDog", 5);
    p.setInt("Mode", c.mode);
    Menu m(me.engine);
    m.run();
    m.levels->setActive(true);
    m.ctrl->playButton();
    // The panels change within the call, while the scene itself needs the frames below.
    EXPECT_EQ(m.loading->activeSelf(), c.scene >= 0) << "mode " << c.mode;
    EXPECT_EQ(m.levels->activeSelf(), c.scene < 0) << "mode " << c.mode;
    frames(me.engine, 6);
    // The menu is built in code and not loaded as a scene, so the active index stays -1 when
    // nothing loads.
    EXPECT_EQ(me.engine.activeSceneIndex(), c.scene >= 0 ? c.scene : -1) << "mode " << c.mode;
  }
  // A counter that names no scene of the build list leaves the level screen up.
  MenuEngine me;
  me.engine.prefs().setInt("firstTime", 1);
  me.engine.prefs().setInt("Mode", 4);
  // The build list here has scenes 0 to 2, so 12 is out of range. The panels must not switch, or
  // the player would be left on a loading screen that never ends.
  me.engine.prefs().setInt("levelsClearedDog", 12);
  Menu m(me.engine);
  m.run();
  m.levels->setActive(true);
  m.ctrl->playButton();
  EXPECT_TRUE(m.levels->activeSelf());
  EXPECT_FALSE(m.loading->activeSelf());
}

TEST(Modes, BackFromTheLevelScreenReturnsToTheModesAndHidesTheTrailer) {
  Quiet q;
  MenuEngine me;
  Menu m(me.engine);
  m.run();
  // Both objects start off in the builder and are switched on here, so that hiding them can be
  // seen.
  m.levels->setActive(true);
  m.trailersParent->setActive(true);
  m.ctrl->backFromLevelSelection();
  EXPECT_FALSE(m.levels->activeSelf());
  EXPECT_TRUE(m.modes->activeSelf());
  EXPECT_FALSE(m.trailersParent->activeSelf());
}

// ------------------------------------------------------------ coins and rewards

TEST(Coins, LabelsFollowTheStoreEveryThreeSeconds) {
  Quiet q;
  MenuEngine me;
  Menu m(me.engine);
  m.run();
  // The labels refresh 0.5 seconds after the start and then every 3 seconds, so the second refresh
  // falls at 3.5.
  const double t0 = me.engine.time().time;
  runUntil(me.engine, t0 + 0.5);
  EXPECT_EQ(m.coinLabels[1]->text, "1000");
  // The store changes at once, 1000 + 250 = 1250, but the labels keep the old number until their
  // next refresh.
  m.ctrl->IncrementCoins(250);
  EXPECT_EQ(me.engine.prefs().getInt("coins"), 1250);
  runUntil(me.engine, t0 + 3.5 - kFrame);
  EXPECT_EQ(m.coinLabels[1]->text, "1000");
  runUntil(me.engine, t0 + 3.5);
  EXPECT_EQ(m.coinLabels[0]->text, "1250");
  EXPECT_EQ(m.coinLabels[1]->text, "1250");
}

TEST(Rewards, WithoutInternetTheNoInternetPanelShows) {
  Quiet q;
  MenuEngine me;
  // Set before the menu starts, so the whole run is offline.
  at::Device::of(me.engine).setInternetReachable(false);
  Menu m(me.engine);
  m.run();
  m.ctrl->RewardCoins();
  EXPECT_TRUE(m.noInternet->activeSelf());
}

TEST(Rewards, EachPayoutLocksTheButtonsForThreeSeconds) {
  Quiet q;
  MenuEngine me;
  Menu m(me.engine);
  m.run();
  // The two checks are not opposites: with one button locked and the other free both are false, so
  // a half-done change fails either way.
  auto interactable = [&] {
    return m.rewardButtons[0]->interactable() && m.rewardButtons[1]->interactable();
  };
  auto locked = [&] { return !m.rewardButtons[0]->interactable() && !m.rewardButtons[1]->interactable(); };
  const double t0 = me.engine.time().time;
  m.ctrl->CallActivateRewardButton();
  EXPECT_TRUE(locked());
  runUntil(me.engine, t0 + 3.0 - kFrame);
  EXPECT_TRUE(locked());
  runUntil(me.engine, t0 + 3.0);
  EXPECT_TRUE(interactable());
  // The next reward in a row locks them again for its own three seconds...
  runUntil(me.engine, t0 + 4.0);
  // The buttons are free again at this point, so the new lock runs from 4 to 7 seconds.
  m.ctrl->CallActivateRewardButton();
  runUntil(me.engine, t0 + 7.0 - kFrame);
  EXPECT_TRUE(locked());
  runUntil(me.engine, t0 + 7.0);
  EXPECT_TRUE(interactable());
  // ...also when it comes while an earlier lock still runs.
  m.ctrl->CallActivateRewardButton();
  runUntil(me.engine, t0 + 8.0);
  // This lock starts at 8 while the one from 7 would end at 10. The buttons must stay locked until
  // 11, so the earlier timer may not free them.
  m.ctrl->CallActivateRewardButton();
  runUntil(me.engine, t0 + 11.0 - kFrame);
  EXPECT_TRUE(locked());
  runUntil(me.engine, t0 + 11.0);
  EXPECT_TRUE(interactable());
}

// A mode card tells the truth about its mode: open modes show no padlock or
// shade on their lock image (which the menu still shows by its own rule),
// closed ones say what opens them.
TEST(Modes, CardsShowTheirRealGate) {
  struct Case {
    const char* name;
    std::string key;
    // The counter has to be greater than this, not equal: with 9, nine clears stay closed and ten
    // open.
    int openAbove;
    int parkingClears;
    bool open;
  };
  const Case cases[] = {
      {"parking and dog always enter", "", 0, 0, true},
      {"stunts after nine parking clears", "levelsClearedParking", 9, 9, false},
      {"stunts after ten", "levelsClearedParking", 9, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    at::Engine engine;
    engine.prefs().setInt("levelsClearedParking", c.parkingClears);
    auto& card = engine.createObject("Card");
    // The card is off while the gate is added and filled in, so the gate first looks at its
    // settings when the card is switched on below.
    card.setActive(false);
    auto& lock = engine.createObject("Lock", &card);
    // The shade starts at 0.6, so 0 shows that an open mode cleared it and 0.6 that a closed one
    // left it alone.
    lock.addComponent<at::Image>().color = at::Color{0, 0, 0, 0.6f};
    // The gate is given no reference to the padlock, only to the lock image above it, so it has to
    // reach the padlock through its parent.
    auto& padlock = engine.createObject("Padlock", &lock);
    auto& rule = engine.createObject("Rule", &card);
    auto& ruleText = engine.createObject("Text", &rule).addComponent<at::Text>();
    auto& gate = card.addComponent<at::ModeGate>();
    gate.progressKey = c.key;
    gate.openAbove = c.openAbove;
    gate.lockImage.reset(&lock);
    gate.rulePanel.reset(&rule);
    gate.ruleText.reset(&ruleText);
    gate.rule = "CLEAR 10 PARKING LEVELS TO OPEN";
    card.setActive(true);  // the mode screen opens
    EXPECT_EQ(gate.isOpen(), c.open);
    EXPECT_TRUE(lock.activeSelf());  // the lock image's showing is left to the menu
    EXPECT_EQ(padlock.activeSelf(), !c.open);
    EXPECT_FLOAT_EQ(lock.getComponent<at::Image>()->color.a, c.open ? 0.0f : 0.6f);
    EXPECT_EQ(rule.activeSelf(), !c.open);
    // The text is filled in for open modes too; only the panel around it decides whether the
    // player sees it.
    EXPECT_EQ(ruleText.text, "CLEAR 10 PARKING LEVELS TO OPEN");
  }
}

// The settings' display row: each choice is asked of the device at once and
// kept in the saved settings for the next launch; sizes and qualities wrap.
TEST(Modes, DisplaySettingsAskTheDeviceAndAreKept) {
  at::Engine engine;
  at::Device& device = at::Device::of(engine);
  // Sorted from small to large with the current size in the middle, so one step either way is
  // possible before the list wraps.
  device.setWindowSizes({{1024, 576}, {1280, 720}, {1920, 1080}});
  // Reports the window as it is now, not fullscreen and at the middle size. The labels below are
  // read from this.
  device.noteWindow(false, {1280, 720});
  auto& row = engine.createObject("Display");
  auto& full = engine.createObject("Full", &row).addComponent<at::Text>();
  auto& window = engine.createObject("Window", &row).addComponent<at::Text>();
  auto& quality = engine.createObject("Quality", &row).addComponent<at::Text>();
  auto& ds = row.addComponent<at::DisplaySettings>();
  ds.fullscreenText.reset(&full);
  ds.windowText.reset(&window);
  ds.qualityText.reset(&quality);
  ds.refresh();
  EXPECT_EQ(full.text, "FULLSCREEN: OFF");
  EXPECT_EQ(window.text, "WINDOW: 1280 × 720");
  EXPECT_EQ(quality.text, "QUALITY: STANDARD");

  ds.toggleFullscreen();
  EXPECT_TRUE(device.fullscreen());
  // The setting alone is not enough: the device must also have a request waiting to change the
  // window.
  EXPECT_TRUE(device.takeWindowRequest());
  EXPECT_EQ(engine.prefs().getInt("fullscreen"), 1);
  EXPECT_EQ(full.text, "FULLSCREEN: ON");

  // From 1280 the steps go to 1920, wrap to 1024 and come back to 1280. The saved text joins the
  // numbers with a plain letter x, unlike the label with its × sign and spaces.
  for (const char* expected : {"1920x1080", "1024x576", "1280x720"}) {
    ds.changeWindowSize(1);
    EXPECT_EQ(engine.prefs().getString("windowSize"), expected);
  }
  ds.changeWindowSize(-1);
  EXPECT_EQ(engine.prefs().getString("windowSize"), "1024x576");
  EXPECT_EQ(window.text, "WINDOW: 1024 × 576");

  // There are three levels, starting at 0, so the third step wraps back to 0 and the label reads
  // STANDARD again.
  for (int expected : {1, 2, 0}) {
    ds.changeQuality(1);
    EXPECT_EQ(device.qualityLevel(), expected);
    EXPECT_EQ(engine.prefs().getInt("graphics"), expected);
  }
  EXPECT_EQ(quality.text, "QUALITY: STANDARD");
  // F11 while the screen is open: the labels follow at the next frame.
  device.noteWindow(false, {1280, 720});
  testsupport::frames(engine, 1);
  EXPECT_EQ(full.text, "FULLSCREEN: OFF");
}
