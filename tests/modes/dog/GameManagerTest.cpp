// The dog levels' controller: its creation and start with the stored music
// and sound, the option operations of its buttons (the values that act and
// those that do nothing), pause with time standing still, the fail and
// clear dialogues, the clear counter, the skip of the intro and the
// loading messages.
#include <gtest/gtest.h>

#include "modes/dog/DogFixture.h"

namespace dogtest {
namespace {

// Stored values go in before build(), because the creation step reads them. The checks up to the
// first frame see creation alone, and those after it see the start step as well.
TEST_F(DogLevelTest, CreationAppliesTheStoredMusicAndSoundAsOnOrOff) {
  struct Case {
    float music, sound;
    float musicVolume, storedMusic, storedSound, masterAtCreation;
  };
  // Any stored value but 0 counts as on and is stored back as full volume.
  const Case cases[] = {
      {1.0f, 1.0f, 1, 1, 1, 1}, {0.0f, 1.0f, 0, 0, 1, 1}, {0.5f, 0.4f, 1, 1, 1, 1}, {1.0f, 0.0f, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    DogLevel t;
    t.prefs().setFloat(at::keys::music, c.music);
    t.prefs().setFloat(at::keys::sound, c.sound);
    // build() rather than started(): the start step sets the master volume to 1, which would hide
    // what creation set.
    G& g = t.build();
    SCOPED_TRACE("music " + std::to_string(c.music) + " sound " + std::to_string(c.sound));
    EXPECT_EQ(g.musicSource.get(), t.music);
    EXPECT_TRUE(t.music->loop());
    EXPECT_FLOAT_EQ(t.music->volume(), c.musicVolume);
    EXPECT_FLOAT_EQ(t.prefs().getFloat(at::keys::music), c.storedMusic);
    EXPECT_FLOAT_EQ(t.prefs().getFloat(at::keys::sound), c.storedSound);
    // Index 0 is the "off" icon and index 1 the "on" icon, so exactly one of each pair is shown.
    EXPECT_EQ(shown(g.musicOnOff[0]), c.musicVolume == 0);
    EXPECT_EQ(shown(g.musicOnOff[1]), c.musicVolume != 0);
    EXPECT_EQ(shown(g.soundOnOff[0]), c.storedSound == 0);
    EXPECT_EQ(shown(g.soundOnOff[1]), c.storedSound != 0);
    EXPECT_FLOAT_EQ(t.master(), c.masterAtCreation);
    EXPECT_EQ(t.prefs().getInt(at::keys::CurrentLevelIndex), 4);
    EXPECT_TRUE(shown(g.loadingScreen));
    EXPECT_EQ(g.loadingPaneltext->text, "Waking the dog...");

    // The start makes the level heard whatever the stored sound; the first
    // resume from pause applies the stored value.
    t.frames(1);
    EXPECT_FLOAT_EQ(t.master(), 1.0f);
    EXPECT_FLOAT_EQ(t.timeScale(), 1.0f);
    EXPECT_EQ(t.prefs().getInt(at::keys::secondtime), 1);
    EXPECT_EQ(t.prefs().getInt(at::keys::SkipPressed), 0);
    g.gamePaused();
    EXPECT_FLOAT_EQ(t.master(), 0.0f);
    // For the row with sound stored as 0, the master volume runs 0 at creation, 1 after the first
    // frame, 0 in the pause and 0 after the resume. That level therefore goes silent only once it
    // has been paused.
    g.gamePausedOptions(0);
    EXPECT_FLOAT_EQ(t.master(), c.storedSound);
  }
}

TEST_F(DogLevelTest, SoundAndMusicButtonsSwitchOnOrOffAndOtherValuesDoNothing) {
  prefs().setFloat(at::keys::music, 1.0f);
  prefs().setFloat(at::keys::sound, 1.0f);
  G& g = started();
  struct Case {
    int i;
    float musicVolume, master;
    float storedMusic, storedSound;
  };
  // 0 and 1 switch the music off and on, 2 and 3 the sound. The rows run in order on one level, so
  // each also shows that the other setting kept its value: after 2 the music is still at 1 while
  // the master volume is 0.
  const Case cases[] = {{0, 0, 1, 0, 1}, {1, 1, 1, 1, 1}, {2, 1, 0, 1, 0}, {3, 1, 1, 1, 1}};
  for (const Case& c : cases) {
    g.checkSoundAndMusic(c.i);
    SCOPED_TRACE(c.i);
    EXPECT_FLOAT_EQ(music->volume(), c.musicVolume);
    EXPECT_FLOAT_EQ(master(), c.master);
    EXPECT_FLOAT_EQ(prefs().getFloat(at::keys::music), c.storedMusic);
    EXPECT_FLOAT_EQ(prefs().getFloat(at::keys::sound), c.storedSound);
    EXPECT_EQ(shown(g.musicOnOff[0]), c.musicVolume == 0);
    EXPECT_EQ(shown(g.musicOnOff[1]), c.musicVolume != 0);
    EXPECT_EQ(shown(g.soundOnOff[0]), c.master == 0);
    EXPECT_EQ(shown(g.soundOnOff[1]), c.master != 0);
  }
  // Music is switched off first, so that a stray value taken for "on" would show up as volume 1.
  g.checkSoundAndMusic(0);
  for (int other : {-1, 4, 99}) {
    g.checkSoundAndMusic(other);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f) << other;
    EXPECT_FLOAT_EQ(prefs().getFloat(at::keys::music), 0.0f) << other;
    EXPECT_TRUE(shown(g.musicOnOff[0])) << other;
  }
}

TEST_F(DogLevelTest, PauseStopsTimeAndMutesAllButTheMusic) {
  prefs().setFloat(at::keys::sound, 0.4f);
  G& g = started();
  // The fixture leaves the controls hidden. They are shown here so that the pause has something to
  // hide and the resume something to bring back.
  g.touchControlsRig->setActive(true);
  g.gamePaused();
  EXPECT_TRUE(shown(g.pauseDialogue));
  EXPECT_FALSE(shown(g.touchControlsRig));
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(master(), 0.0f);
  // The pause mutes through the master volume, and the music goes on only because its source
  // ignores that volume.
  EXPECT_TRUE(music->ignoreListenerVolume());
  EXPECT_TRUE(clicked());
  const double before = engine.time().time;
  // Two seconds of frames are stepped, but with a time scale of 0 the engine's clock must not move
  // at all, hence the exact comparison.
  seconds(2);
  EXPECT_DOUBLE_EQ(engine.time().time, before);

  // Values the pause buttons never pass only click.
  for (int other : {3, -1, 42}) {
    g.gamePausedOptions(other);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f) << other;
    EXPECT_TRUE(shown(g.pauseDialogue)) << other;
    // Stepping a frame lets a wrongly requested scene load take effect before the scene is
    // checked.
    EXPECT_EQ(sceneAfterAFrame(), 4) << other;
  }

  g.gamePausedOptions(0);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(shown(g.pauseDialogue));
  EXPECT_TRUE(shown(g.touchControlsRig));
  EXPECT_FLOAT_EQ(master(), 1.0f);  // creation stored the 0.4 back as 1.0
  seconds(1);
  EXPECT_GT(engine.time().time, before + 0.9);
}

TEST_F(DogLevelTest, EscapeAndThePadsStartButtonPauseAndResume) {
  G& g = started();
  at::input().setKey("escape", true);
  frames(1);
  // The release gets a frame of its own: the pause has to survive it, so the toggle must react to
  // the press alone.
  at::input().setKey("escape", false);
  frames(1);
  EXPECT_TRUE(shown(g.pauseDialogue));
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  at::input().setGamepadConnected(true);
  at::input().setGamepadButton("start", true);
  // Frames still run while the time scale is 0, which is how the controller can read the button
  // that ends the pause.
  frames(1);
  at::input().setGamepadButton("start", false);
  frames(1);
  EXPECT_FALSE(shown(g.pauseDialogue));
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  // Over the fail dialogue the key does nothing.
  g.gameOver();
  at::input().setKey("escape", true);
  frames(1);
  EXPECT_FALSE(shown(g.pauseDialogue));
  EXPECT_TRUE(shown(g.gameOverDialogue));
}

TEST_F(DogLevelTest, PauseRestartAndHomeLoadTheLevelAgainOrTheStartScene) {
  for (auto [option, scene] : {std::pair{1, 4}, std::pair{2, 0}}) {
    // Each option replaces the scene and the controller in it, so each one needs a level of its
    // own.
    DogLevel t;
    G& g = t.started();
    g.gamePaused();
    g.gamePausedOptions(option);
    EXPECT_FLOAT_EQ(t.timeScale(), 1.0f) << option;
    // The controller is read before the next frame, since the load then removes the level and
    // leaves g dangling.
    EXPECT_EQ(t.shown(g.loadingScreen), option == 1) << option;
    EXPECT_EQ(t.sceneAfterAFrame(), scene) << option;
    // Restart leads from scene 4 to scene 4, so the index alone proves nothing. The listed scenes
    // hold only a marker object, so a missing "Level" shows that the load took place.
    EXPECT_FALSE(t.engine.findObject("/Level")) << "the level's scene was replaced";
  }
}

TEST_F(DogLevelTest, FailOptionsRetryOrGoHomeAndOtherValuesOnlyClick) {
  struct Case {
    int option;
    int scene;  // the scene loaded
    bool loading;
  };
  // 0 retries and 1 goes home. 2 and -3 lie outside the options, and for them scene 4 means that
  // nothing was loaded.
  for (const Case& c : {Case{0, 4, true}, Case{1, 0, false}, Case{2, 4, false}, Case{-3, 4, false}}) {
    DogLevel t;
    G& g = t.started();
    g.gameOver();
    EXPECT_TRUE(t.shown(g.gameOverDialogue));
    EXPECT_FLOAT_EQ(t.timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(t.master(), 0.0f);
    g.gameOverOptions(c.option);
    EXPECT_EQ(t.prefs().getInt(at::keys::LvlFailedAdCallDB), 1) << c.option;
    EXPECT_TRUE(t.clicked()) << c.option;
    EXPECT_EQ(t.shown(g.loadingScreen), c.loading) << c.option;
    const bool stays = c.option != 0 && c.option != 1;
    // Retrying and staying both end in scene 4, so the pending load is what tells them apart.
    EXPECT_EQ(t.engine.sceneChangePending(), !stays) << c.option;
    EXPECT_EQ(t.sceneAfterAFrame(), c.scene) << c.option;
    // Only an unreplaced scene still has the dialogue to look at after the frame.
    if (stays) {
      EXPECT_TRUE(t.shown(g.gameOverDialogue)) << c.option;
    }
  }
}

TEST_F(DogLevelTest, TheClearComesFiveSecondsLaterAndAPauseDelaysIt) {
  prefs().setInt(at::keys::levelsClearedDog, 3);  // this level was cleared before: it counts again
  G& g = started();
  // Schedules ClearLevel 5 s of engine time ahead. The steps below count 4 s, then 0 s for the
  // pause, then 0.9 s, which makes 4.9 s with no dialogue yet. Another 0.2 s makes 5.1 s and it is
  // there.
  g.LevelClear();
  seconds(4);
  EXPECT_FALSE(shown(g.levelClearDialogue));
  g.gamePaused();
  seconds(3);  // time stands still
  EXPECT_FALSE(shown(g.levelClearDialogue));
  g.gamePausedOptions(0);
  seconds(0.9);
  EXPECT_FALSE(shown(g.levelClearDialogue));
  seconds(0.2);
  EXPECT_TRUE(shown(g.levelClearDialogue));
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(master(), 0.0f);
  EXPECT_TRUE(music->ignoreListenerVolume());
  EXPECT_EQ(prefs().getInt(at::keys::levelsClearedDog), 4);
  // Each clear that the level schedules counts.
  g.ClearLevel();
  EXPECT_EQ(prefs().getInt(at::keys::levelsClearedDog), 5);
}

TEST_F(DogLevelTest, ClearOptionsGoOnReplayOrGoHomeAndOtherValuesOnlyClick) {
  struct Case {
    int option;
    int scene;
    const char* message;  // the loading message shown first; null: unchanged
  };
  const Case cases[] = {{0, 5, "On to the next walk..."},
                        {1, 4, "Waking the dog..."},
                        {2, 0, nullptr},
                        {3, 4, nullptr},
                        {-1, 4, nullptr}};
  for (const Case& c : cases) {
    DogLevel t;
    G& g = t.started();
    t.seconds(3);  // the loading messages have gone round
    g.loadingScreen->setActive(false);
    // With the label emptied, any text found later was put there by the chosen option, and an
    // empty label means that none was.
    g.loadingPaneltext->setText("");
    g.ClearLevel();
    g.LevelClearOptions(c.option);
    SCOPED_TRACE(c.option);
    EXPECT_EQ(t.prefs().getInt(at::keys::LvlFailedAdCallDB), 1);
    EXPECT_TRUE(t.clicked());
    const bool acts = c.option >= 0 && c.option <= 2;
    // All three valid options show the loading screen, home included, unlike the home options of
    // the pause and fail dialogues.
    EXPECT_EQ(t.shown(g.loadingScreen), acts);
    EXPECT_EQ(g.loadingPaneltext->text, c.message ? c.message : "");
    // The time scale stays 0 until the next scene's controller sets it.
    EXPECT_FLOAT_EQ(t.timeScale(), 0.0f);
    // The load may take several frames, so up to 10 are allowed. Where the scene stays 4, by
    // replay or by a value that does nothing, all 10 run, and the loading screen checked above is
    // what separates the two.
    for (int i = 0; i < 10 && t.engine.activeSceneIndex() == 4; ++i) t.frames(1);
    EXPECT_EQ(t.engine.activeSceneIndex(), c.scene);
    if (!acts) {
      EXPECT_TRUE(t.shown(g.levelClearDialogue));
    }
  }
}

class LastDogLevelTest : public DogLevelTest {
 protected:
  // The build list has scenes 0 to 5, so level 5 has no number 6 to go on to.
  LastDogLevelTest() : DogLevelTest(5) {}
};

TEST_F(LastDogLevelTest, NextWithNoSceneAfterTheLevelKeepsTheDialogue) {
  G& g = started();
  g.ClearLevel();
  g.LevelClearOptions(0);
  EXPECT_FALSE(shown(g.loadingScreen));
  EXPECT_TRUE(shown(g.levelClearDialogue));
  EXPECT_FALSE(engine.sceneChangePending());
  EXPECT_EQ(sceneAfterAFrame(), 5);
  // Home still leads out.
  g.LevelClearOptions(2);
  // The refused "next" must not block a later choice: home is taken from the same open dialogue.
  for (int i = 0; i < 10 && engine.activeSceneIndex() == 5; ++i) frames(1);
  EXPECT_EQ(engine.activeSceneIndex(), 0);
}

TEST_F(DogLevelTest, AnAsynchronousLoadShowsItsProgressAndABadNumberIsRefused) {
  G& g = started();
  // Valid numbers are 0 to 5, so -1 and 6 are the nearest ones outside on either side.
  for (int bad : {-1, 6, 1000}) {
    engine.startSequence(g, g.loadAsync(bad), "loadAsync");
    EXPECT_FALSE(shown(g.loadingScreen)) << bad;
    EXPECT_EQ(sceneAfterAFrame(), 4) << bad;
  }
  g.imageToFill->setFillAmount(0);
  engine.startSequence(g, g.loadAsync(5), "loadAsync");
  // No frame has run yet: startSequence carries the sequence to its first wait at once, so the
  // screen is up before the load moves on.
  EXPECT_TRUE(shown(g.loadingScreen));
  float last = 0;
  for (int i = 0; i < 30 && engine.activeSceneIndex() == 4; ++i) {
    frames(1);
    // Asked again after the frame, because that frame may have replaced the scene and removed the
    // fill image. While the level lasts, the fill may stand still but never drop.
    if (engine.activeSceneIndex() == 4) {
      EXPECT_GE(g.imageToFill->fillAmount(), last);
      last = g.imageToFill->fillAmount();
    }
  }
  EXPECT_EQ(engine.activeSceneIndex(), 5);
  EXPECT_GT(last, 0.0f);
}

TEST_F(DogLevelTest, TheSkipButtonIsPressedOnceUnlessThePlayerPressedIt) {
  for (bool playerPresses : {false, true}) {
    DogLevel t;
    int presses = 0;
    // The button is hooked up in the configure step, so that it is in place before creation and
    // start. Its listener records the skip through SkipPressedPlayerPref, for a player's click and
    // an automatic one alike.
    G& g = t.build([&](G& level) {
      auto& go = t.object("Go", t.hud, true);
      auto& button = go.addComponent<at::Button>();
      button.onClick.addListener([&t, &presses] {
        ++presses;
        t.gm->SkipPressedPlayerPref();
      });
      level._skip.reset(&button);
    });
    t.frames(1);  // the start: the automatic skip is due 8 s later
    SCOPED_TRACE(playerPresses ? "pressed" : "not pressed");
    if (playerPresses) {
      t.seconds(2);
      g._skip->click();
      EXPECT_EQ(presses, 1);
      // 2 s and 5.85 s make 7.85 s, just short of the fixture's 8 s skip timer, as in the other
      // branch. The 0.2 s that follow cross it: an unpressed button gets its one press there, a
      // pressed one gets no second.
      t.seconds(5.85);
    } else {
      t.seconds(7.85);
    }
    EXPECT_EQ(presses, playerPresses ? 1 : 0);
    t.seconds(0.2);
    EXPECT_EQ(presses, 1);
    t.seconds(10);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(t.prefs().getInt(at::keys::SkipPressed), 1);
  }
}

TEST_F(DogLevelTest, ACutsceneLevelShowsItsInstructionsLater) {
  G& g = build([&](G& level) {
    level.isCutscene = true;
    level.CutsceneInstTime = 3;
    // The fixture starts with the panel shown, so it is hidden here for the timer to reveal.
    level.InstructionPanel->setActive(false);
  });
  frames(1);
  seconds(2.9);
  EXPECT_FALSE(shown(g.InstructionPanel));
  // 2.9 s and 0.2 s bracket the 3 s set in CutsceneInstTime.
  seconds(0.2);
  EXPECT_TRUE(shown(g.InstructionPanel));
}

TEST_F(DogLevelTest, TheEnvironmentIsAddedOnTopWhenLoadIsSet) {
  // Both fields are set in the configure step, since the load is decided when the controller is
  // created.
  build([](G& level) {
    level.load = true;
    level.EnvironmentToLoad = "DogPark";
  });
  frames(1);
  const auto scenes = engine.loadedScenes();
  // Stops the test here if the park is missing, as the next line indexes the second scene.
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]->name(), "DogPark");
  EXPECT_EQ(engine.activeSceneIndex(), 4);
}

TEST_F(DogLevelTest, LoadingMessagesTurnOncePerSecondThenStartOver) {
  G& g = build();
  EXPECT_EQ(g.loadingPaneltext->text, "Waking the dog...");
  // The extra 0.05 s puts the check safely past the one-second turn. With two messages the counter
  // goes 0, 1 and, at the second turn, back to 0.
  seconds(1.05);
  EXPECT_EQ(g.loadingPaneltext->text, "Sniffing out the way...");
  EXPECT_EQ(g.loadingPanelMessageCounter, 1);
  seconds(1);
  EXPECT_EQ(g.loadingPanelMessageCounter, 0);  // the end of the array: back to the first
}

TEST_F(DogLevelTest, BarkAndClickPlayOnTheClickSource) {
  G& g = started();
  // Checked first because the bark shares the source of the button clicks: clicked() cannot tell
  // one from the other, so the source has to be silent before.
  EXPECT_FALSE(clicked());
  g.playBarkingSound();
  EXPECT_TRUE(click->isSounding());
}

}  // namespace
}  // namespace dogtest
