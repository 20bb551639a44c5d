// The end of a level: failure and its panel, success with its reward and
// progress, and the buttons that leave the level.
#include "LevelFixture.h"

using namespace coretest;
namespace keys = at::keys;

namespace {

class LevelEnd : public LevelTest {};

TEST_F(LevelEnd, GameOverFreezesTheLevelAndShowsCoinsAndTime) {
  prefs().setFloat(keys::music, 1.0f);
  playing();
  // The coins change after the level has started, so a total remembered from the start would not
  // give 2750 on the panel. 75 seconds read as 01:15.
  prefs().setInt(keys::coins, 2750);
  gc->presentLevelTimer = 75;
  frames(1);
  music->play();
  gc->gameOver();
  EXPECT_TRUE(shown(gc->gameOverDialogue));
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_EQ(master(), 0.0f);
  EXPECT_TRUE(music->ignoreListenerVolume());
  EXPECT_GT(music->effectiveVolume(), 0.0f);  // the music plays on under the muted panel
  EXPECT_EQ(text(gc->gameOverScore), "2750");
  EXPECT_EQ(text(gc->gameOverTime), "01:15");
}

TEST_F(LevelEnd, FailedLevelMarksTheAdvertFlagExceptForLevels19To21) {
  struct Case {
    int analytics;
    bool written;
  };
  // 18 and 22 sit just outside the excepted range and 19 and 21 are its ends, so a limit moved by
  // one shows up.
  for (Case c : {Case{18, true}, Case{19, false}, Case{20, false}, Case{21, false}, Case{22, true}}) {
    SCOPED_TRACE(c.analytics);
    // Leaving the level replaces its scene, so each case gets an engine of its own with its own
    // preferences, where a flag nobody wrote reads as 0.
    at::Engine fresh;
    fresh.setSceneSource(std::make_shared<EmptyScenes>());
    fresh.loadSceneNow(1);
    auto& g = fresh.createObject("GameController").addComponent<G>();
    g.AnalyticsLevelNo = c.analytics;
    fresh.frame(kFrame);
    g.gameOver();
    g.gameOverOptions(1);
    EXPECT_EQ(fresh.prefs().getInt(keys::LvlFailedAdCallDB), c.written ? 1 : 0);
    fresh.frame(kFrame);
    EXPECT_EQ(fresh.activeSceneIndex(), 2);
  }
}

TEST_F(LevelEnd, GameOverPanelRestartsOrGoesHome) {
  struct Case {
    int option;
    int scene;
    bool loading;
  };
  // Option 0 restarts scene 1 behind the loading screen, option 1 goes to scene 2, and a number
  // the panel does not know changes nothing; -1 stands for no load.
  for (Case c : {Case{0, 1, true}, Case{1, 2, false}, Case{7, -1, false}}) {
    SCOPED_TRACE(c.option);
    at::Engine fresh;
    fresh.setSceneSource(std::make_shared<EmptyScenes>());
    fresh.loadSceneNow(1);
    auto& g = fresh.createObject("GameController").addComponent<G>();
    auto& loading = fresh.createObject("Loading");
    loading.setActive(false);
    g.loadingScreen.reset(&loading);
    fresh.frame(kFrame);
    g.gameOver();
    g.gameOverOptions(c.option);
    // This has to be read before the next frame: the load takes place there and the loading object
    // goes with the old scene.
    EXPECT_EQ(loading.activeSelf(), c.loading);
    EXPECT_EQ(fresh.sceneChangePending(), c.scene >= 0);
    fresh.frame(kFrame);
    if (c.scene >= 0) {
      EXPECT_EQ(fresh.activeSceneIndex(), c.scene);
    }
  }
}

TEST_F(LevelEnd, LevelClearShowsTheFinalCameraThenThePanelAfterFiveSeconds) {
  playing();
  prefs().setInt(keys::CurrentLevel, 2);
  prefs().setInt(keys::levelsCleared, 2);
  prefs().setInt(keys::coins, 1000);
  gc->presentLevelTimer = 100;
  frames(1);
  gc->LevelClear();
  EXPECT_TRUE(shown(gc->FinalCamera));
  seconds(4.9);
  EXPECT_FALSE(shown(gc->levelClearDialogue));
  // Together with the 4.9 seconds above this makes 5.05, just past the five. The level is the
  // newest one, so the counter goes from 2 to 3, and the reward is 500 coins.
  seconds(0.15);
  EXPECT_TRUE(shown(gc->levelClearDialogue));
  EXPECT_TRUE(gc->levelFinished);
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_EQ(prefs().getInt(keys::coins), 1500);
  EXPECT_EQ(text(gc->levelClearScore), "1500");
  EXPECT_EQ(text(gc->levelClearTime), "01:35");  // the clock ran for the five seconds
  EXPECT_EQ(prefs().getInt(keys::levelsCleared), 3);
}

TEST_F(LevelEnd, ReplayingAnOlderLevelPaysWithoutUnlocking) {
  struct Case {
    int level;
    int cleared;
    int clearedAfter;
  };
  // The counter rises when the level is at or past it, and by one only: level 9 with the counter
  // at 4 gives 5, not 10. Level 3 with the counter at 5 is a replay and leaves it alone. The 500
  // coins are paid either way.
  for (Case c : {Case{3, 5, 5}, Case{5, 5, 6}, Case{1, 1, 2}, Case{9, 4, 5}, Case{1, 14, 14}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " of " << c.cleared);
    // A level pays and unlocks only once, so every case needs a new one.
    freshLevel();
    prefs().setInt(keys::CurrentLevel, c.level);
    prefs().setInt(keys::levelsCleared, c.cleared);
    prefs().setInt(keys::coins, 100);
    gc->ClearLevel();
    EXPECT_EQ(prefs().getInt(keys::coins), 600);
    EXPECT_EQ(prefs().getInt(keys::levelsCleared), c.clearedAfter);
  }
}

TEST_F(LevelEnd, LevelOfAnotherGridRaisesItsOwnCounterWhenItIsTheNewest) {
  // A level scene of the second grid names its counter and its number; the
  // career counter and "CurrentLevel" are not its business.
  struct Case {
    int level;
    int cleared;
    int clearedAfter;
  };
  auto parkingLevel3 = [](G& g) {
    g.progressKey = keys::levelsClearedParking;
    g.levelNumber = 3;
  };
  build(parkingLevel3);
  frames(1);
  EXPECT_EQ(text(gc->currentLevelText), "Level :3");
  for (Case c : {Case{3, 3, 4}, Case{3, 1, 2}, Case{3, 5, 5}, Case{3, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "parking level 3 with the counter at " << c.cleared);
    freshLevel(parkingLevel3);
    gc->levelNumber = c.level;
    // Both career values stand at 7, where the career rule would raise the counter to 8. That they
    // still read 7 at the end shows that neither was touched.
    prefs().setInt(keys::CurrentLevel, 7);
    prefs().setInt(keys::levelsCleared, 7);
    prefs().setInt(keys::levelsClearedParking, c.cleared);
    prefs().setInt(keys::coins, 100);
    gc->ClearLevel();
    EXPECT_EQ(prefs().getInt(keys::coins), 600);
    EXPECT_EQ(prefs().getInt(keys::levelsClearedParking), c.clearedAfter);
    EXPECT_EQ(prefs().getInt(keys::levelsCleared), 7);
    EXPECT_EQ(prefs().getInt(keys::CurrentLevel), 7);
  }
}

// The stunt grid's counter is the number of its levels cleared (its locks
// open up to and including it): level n is the newest open one at counter
// n - 1, and replaying an older level opens nothing.
TEST_F(LevelEnd, StuntGridCountsTheClearsOfItsNewestLevel) {
  struct Case {
    int level;
    int cleared;
    int clearedAfter;
  };
  for (Case c : {Case{1, 0, 1}, Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 5, 5}, Case{8, 7, 8}}) {
    SCOPED_TRACE(testing::Message() << "stunt level " << c.level << " with the counter at " << c.cleared);
    freshLevel([](G& g) {
      g.progressKey = keys::levelsClearedStunt;
      // This flag shifts the comparison by one. At level 1 with the counter at 1 the career rule
      // gives 2, but here the level already counts as cleared and the counter stays at 1.
      g.progressCountsClears = true;
    });
    gc->levelNumber = c.level;
    prefs().setInt(keys::levelsClearedStunt, c.cleared);
    gc->ClearLevel();
    EXPECT_EQ(prefs().getInt(keys::levelsClearedStunt), c.clearedAfter);
  }
}

// Two goals reached together, or a goal and a stray event: the level clears
// once, pays once and opens the next level once.
TEST_F(LevelEnd, ASecondClearInTheSameLevelPaysAndOpensNothing) {
  playing();
  prefs().setInt(keys::CurrentLevel, 4);
  prefs().setInt(keys::levelsCleared, 4);
  prefs().setInt(keys::coins, 100);
  frames(1);
  gc->LevelClear();
  seconds(1);
  gc->LevelClear();
  // 5.2 seconds after the first call and only 4.2 after the second, so the panel comes from the
  // first timer and the second call has not started the wait again.
  seconds(4.2);
  EXPECT_TRUE(shown(gc->levelClearDialogue));
  EXPECT_EQ(prefs().getInt(keys::coins), 600);
  EXPECT_EQ(prefs().getInt(keys::levelsCleared), 5);
  seconds(5);  // no second timer is due
  // Calling ClearLevel directly goes past the wait in LevelClear, so the guard against paying
  // twice has to hold here too. The panel must go on showing 600.
  gc->ClearLevel();
  EXPECT_EQ(prefs().getInt(keys::coins), 600);
  EXPECT_EQ(text(gc->levelClearScore), "600");
  EXPECT_EQ(prefs().getInt(keys::levelsCleared), 5);
}

TEST_F(LevelEnd, MusicComesBackOnlyWhenGameTimeRunsAgain) {
  playing();
  gc->ClearLevel();
  // 0.3 is neither silence nor full volume, so a change in either direction would be seen.
  at::Audio::current().setMasterVolume(0.3f);
  seconds(5);
  EXPECT_FLOAT_EQ(master(), 0.3f);  // the time scale is 0: "turnoffmusic" waits
  engine.setTimeScale(1);
  seconds(2.6);
  EXPECT_FLOAT_EQ(master(), 1.0f);
  EXPECT_TRUE(music->ignoreListenerVolume());
}

TEST_F(LevelEnd, NextLevelUpToFourteenThenHome) {
  struct Case {
    int level;
    int levelAfter;
    int scene;
  };
  // 13 is the last level that moves on, to 14 in the same scene 1. From 14 upwards the game goes
  // to scene 2 and "CurrentLevel" keeps its value.
  for (Case c : {Case{1, 2, 1}, Case{13, 14, 1}, Case{14, 14, 2}, Case{20, 20, 2}}) {
    SCOPED_TRACE(c.level);
    at::Engine fresh;
    fresh.setSceneSource(std::make_shared<EmptyScenes>());
    fresh.loadSceneNow(1);
    auto& g = fresh.createObject("GameController").addComponent<G>();
    auto& label = fresh.createObject("LoadingText").addComponent<at::Text>();
    g.loadingPaneltext.reset(&label);
    g.nextLevelMessage = {"Loading the next convoy"};
    fresh.frame(kFrame);
    fresh.prefs().setInt(keys::CurrentLevel, c.level);
    g.ClearLevel();
    g.LevelClearOptions(0);
    // The label and the preference are set in the call itself, and the label is read before the
    // frame that replaces its scene.
    EXPECT_EQ(label.text, "Loading the next convoy");
    EXPECT_EQ(fresh.prefs().getInt(keys::CurrentLevel), c.levelAfter);
    fresh.frame(kFrame);
    EXPECT_EQ(fresh.activeSceneIndex(), c.scene);
  }
}

TEST_F(LevelEnd, NextLevelOfAnotherGridLoadsTheSceneItNames) {
  at::Engine fresh;
  fresh.setSceneSource(std::make_shared<EmptyScenes>());
  fresh.loadSceneNow(1);
  auto& g = fresh.createObject("GameController").addComponent<G>();
  // A named scene takes the place of the count up to fourteen: "CurrentLevel" stays at 4, where
  // the career path would have made it 5.
  g.nextLevelScene = "Desert";
  fresh.frame(kFrame);
  fresh.prefs().setInt(keys::CurrentLevel, 4);
  g.ClearLevel();
  g.LevelClearOptions(0);
  fresh.frame(kFrame);
  EXPECT_EQ(fresh.activeSceneName(), "Desert");
  EXPECT_EQ(fresh.prefs().getInt(keys::CurrentLevel), 4);
}

TEST_F(LevelEnd, LevelClearPanelRestartAndHome) {
  struct Case {
    int option;
    int scene;
  };
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, -1}}) {
    SCOPED_TRACE(c.option);
    at::Engine fresh;
    fresh.setSceneSource(std::make_shared<EmptyScenes>());
    fresh.loadSceneNow(1);
    auto& g = fresh.createObject("GameController").addComponent<G>();
    auto& marker = *fresh.findObject("/TransportMarker");
    // A restart ends in scene 1, where it began, so the scene number alone could not show that
    // anything happened. The marker comes with the scene, and its reference turns false once that
    // scene is gone.
    at::Ref<at::GameObject> oldScene(&marker);
    fresh.frame(kFrame);
    fresh.prefs().setInt(keys::CurrentLevel, 4);
    g.ClearLevel();
    // For options 1 and 2 the controller goes with its scene in the frames that follow, so g is
    // not used after this call.
    g.LevelClearOptions(c.option);
    for (int i = 0; i < 10; ++i) fresh.frame(kFrame);  // the home load is asynchronous
    EXPECT_EQ(fresh.prefs().getInt(keys::CurrentLevel), 4);
    if (c.scene < 0) {
      EXPECT_TRUE(oldScene);
    } else {
      EXPECT_FALSE(oldScene);  // the level was replaced (a restart builds it afresh)
      EXPECT_EQ(fresh.activeSceneIndex(), c.scene);
    }
  }
}

TEST_F(LevelEnd, AnAsynchronousLoadOfNoSceneIsRefusedAndThePanelStays) {
  playing();
  gc->ClearLevel();
  // Hidden by hand first, so that if the screen shows later, loadAsync has put it there.
  gc->loadingScreen->setActive(false);
  // The build list has scenes 0 to 3, so 4 is the first number past its end.
  for (int bad : {-1, 4, 1000}) {
    SCOPED_TRACE(bad);
    at::LogCapture log;
    // The sequence runs up to its first wait inside startSequence, which is why the error can be
    // looked for before a frame has passed. The refusal has to come before the loading screen is
    // shown, or the screen would cover the panel with no load to end it.
    engine.startSequence(*gc, gc->loadAsync(bad), "loadAsync");
    EXPECT_TRUE(log.containsError("there is no scene " + std::to_string(bad) + " in the build list"));
    EXPECT_FALSE(shown(gc->loadingScreen));
    EXPECT_TRUE(shown(gc->levelClearDialogue));
    frames(2);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
  }
  // A scene that is there still loads behind the loading screen.
  engine.startSequence(*gc, gc->loadAsync(3), "loadAsync");
  EXPECT_TRUE(shown(gc->loadingScreen));
  // The loop stops as soon as the scene has changed; gc went with the old scene and is not used
  // after this.
  for (int i = 0; i < 10 && engine.activeSceneIndex() == 1; ++i) frames(1);
  EXPECT_EQ(engine.activeSceneName(), "Desert");
}

TEST_F(LevelEnd, BarrierHitsCountDownAndTheSixthEndsTheLevel) {
  // Hits is both the allowance and what is left of it, so the 5 after the slash has to be kept
  // from before the first hit. The label runs from 4/5 to 0/5.
  playing([](G& g) { g.Hits = 5; });
  for (int hit = 1; hit <= 5; ++hit) {
    gc->ParkingCollided();
    EXPECT_EQ(text(gc->HitsText), std::to_string(5 - hit) + "/5");
    EXPECT_FALSE(shown(gc->gameOverDialogue));
  }
  // The fifth hit only uses up the allowance. The sixth finds nothing left and ends the level, and
  // Hits stays at 0 instead of going to -1.
  gc->ParkingCollided();
  EXPECT_TRUE(shown(gc->gameOverDialogue));
  EXPECT_EQ(gc->Hits, 0);
}

}  // namespace
