// What the level controller does when it is created and started, the
// volumes and their panel, and the control scheme.
#include "LevelFixture.h"
#include "platform/vehicle/VehicleSettings.h"

using namespace coretest;
namespace keys = at::keys;
using at::MobileControlScheme;

namespace {

class Settings : public LevelTest {};

// The settings are stored before build(), since creation and start read them. The checks up to the
// music loop run before any frame and so cover creation alone; those after frames(1) cover the
// start as well.
TEST_F(Settings, CreationAndStartWriteAndApplyTheStoredSettings) {
  prefs().setInt(keys::CurrentLevel, 7);
  prefs().setFloat(keys::sound, 0.4f);
  prefs().setFloat(keys::music, 0.25f);
  build([](G& g) { g.startLevelMessage = {"Fuelling the trucks", "Checking the trailers"}; });
  EXPECT_EQ(G::instance.get(), gc);
  EXPECT_EQ(prefs().getInt(keys::CurrentLevelIndex), 1);
  EXPECT_TRUE(shown(gc->loadingScreen));
  EXPECT_EQ(text(gc->loadingPaneltext), "Fuelling the trucks");
  EXPECT_TRUE(music->loop());
  // A wrong scale set on purpose: the check after the frame passes only if the start puts it back
  // to 1.
  engine.setTimeScale(0.5);
  frames(1);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(master(), 0.4f);
  EXPECT_EQ(gc->currentState, State::isObjective);
  // The two keys differ only in the case of one letter. The start writes the first and must leave
  // the second absent.
  EXPECT_EQ(prefs().getInt(keys::secondtime), 1);
  EXPECT_FALSE(prefs().hasKey(keys::secondTime));
  EXPECT_TRUE(at::Device::current().keepScreenAwake());
  EXPECT_FLOAT_EQ(gc->musicSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(gc->soundSlider->value(), 0.4f);
  EXPECT_FLOAT_EQ(music->volume(), 0.25f);
  EXPECT_EQ(text(gc->MusicPercent), "25%");
  EXPECT_EQ(text(gc->SoundPercent), "40%");
  EXPECT_EQ(text(gc->currentLevelText), "Level :7");
  // Just over a second of frames is enough for the loading text to move from the first message to
  // the second.
  seconds(1.05);
  EXPECT_EQ(text(gc->loadingPaneltext), "Checking the trailers");
}

// The environment joins the level and does not replace it: two scenes are loaded, Desert second,
// while scene 1 stays the active one.
TEST_F(Settings, EnvironmentSceneIsAddedOnTopWhenAsked) {
  build([](G& g) {
    g.load = true;
    g.EnvironmentToLoad = "Desert";
  });
  frames(1);
  ASSERT_EQ(engine.loadedScenes().size(), 2u);
  EXPECT_EQ(engine.loadedScenes()[1]->name(), "Desert");
  EXPECT_EQ(engine.activeSceneIndex(), 1);
}

// Each round has an engine of its own, whose device alone is told whether it is online. The
// controller gets no panels, labels or sliders, so it must also run with those references unset.
TEST_F(Settings, BannerIsAskedForOneSecondAfterStartWhenOnline) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online);
    at::LogCapture log;
    at::Engine fresh;
    at::Device::of(fresh).setInternetReachable(online);
    auto& g = fresh.createObject("GameController").addComponent<G>();
    g._skipTimer = 5;
    g.presentLevelTimer = 150;
    // 55 frames of 1/60 s make about 0.92 s, and the 10 below bring it to about 1.08 s, so the
    // one-second mark falls between the two checks.
    for (int i = 0; i < 55; ++i) fresh.frame(kFrame);
    EXPECT_FALSE(log.contains("show banner here now"));
    for (int i = 0; i < 10; ++i) fresh.frame(kFrame);
    EXPECT_EQ(log.contains("show banner here now"), online);
  }
}

// Codes 0 and 1 are music off and on, and the mark with the same index is shown while the other is
// hidden. The music volume is the source's own, so the master volume is not touched.
TEST_F(Settings, MusicOffThenOnPlaysAtFullVolumeAndStoresOne) {
  playing();
  music->play();
  gc->checkSoundAndMusic(0);
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  // The default of -1 tells a stored zero from a key that was never written.
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::music, -1), 0.0f);
  EXPECT_TRUE(shown(gc->musicOnOff[0]));
  EXPECT_FALSE(shown(gc->musicOnOff[1]));
  gc->checkSoundAndMusic(1);
  EXPECT_FLOAT_EQ(music->volume(), 1.0f);
  EXPECT_FLOAT_EQ(music->effectiveVolume(), master());
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::music), 1.0f);
  EXPECT_FALSE(shown(gc->musicOnOff[0]));
  EXPECT_TRUE(shown(gc->musicOnOff[1]));
}

// Codes 2 and 3 do for the sound what 0 and 1 do for the music, but act on the master volume.
// Their marks are indices 0 and 1 of soundOnOff.
TEST_F(Settings, SoundButtonsSetTheMasterVolume) {
  playing();
  gc->checkSoundAndMusic(2);
  EXPECT_FLOAT_EQ(master(), 0.0f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::sound, -1), 0.0f);
  EXPECT_TRUE(shown(gc->soundOnOff[0]));
  gc->checkSoundAndMusic(3);
  EXPECT_FLOAT_EQ(master(), 1.0f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::sound), 1.0f);
  EXPECT_TRUE(shown(gc->soundOnOff[1]));
  EXPECT_FALSE(shown(gc->soundOnOff[0]));
  gc->checkSoundAndMusic(9);  // unknown: nothing
  EXPECT_FLOAT_EQ(master(), 1.0f);
}

TEST_F(Settings, PauseSlidersStoreAndApplyTheirValues) {
  playing();
  gc->musicSlider->setValue(0.3f);
  gc->soundSlider->setValue(0.6f);
  // Options 3 and 4 together store and apply both sliders: 0.3 for the music source and 0.6 for
  // the master volume.
  gc->gamePausedOptions(3);
  gc->gamePausedOptions(4);
  gc->ChangePercentValue();
  EXPECT_FLOAT_EQ(music->volume(), 0.3f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::music), 0.3f);
  EXPECT_FLOAT_EQ(master(), 0.6f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::sound), 0.6f);
  EXPECT_EQ(text(gc->MusicPercent), "30%");
  EXPECT_EQ(text(gc->SoundPercent), "60%");
  // No option follows this move, so the label has to come from the slider and not from the 0.6
  // stored before.
  gc->soundSlider->setValue(0.005f);
  gc->ChangePercentValue();
  EXPECT_EQ(text(gc->SoundPercent), "0%");  // half a percent rounds to even
}

// The stored 0.7 and the live 0.1 are made to differ after the start, so the pause has to read the
// store again to pass.
TEST_F(Settings, PauseRestoresTheStoredSoundVolume) {
  playing();
  prefs().setFloat(keys::sound, 0.7f);
  at::Audio::current().setMasterVolume(0.1f);
  gc->gamePaused();
  EXPECT_FLOAT_EQ(master(), 0.7f);
  EXPECT_EQ(timeScale(), 0.0f);
}

// Option 1 reloads scene 1 and option 2 goes to scene 2, the menu. Each case runs in a fresh
// engine because the scene change ends the level it started from.
TEST_F(Settings, PauseRestartAndHomeReleaseTheTimeScale) {
  struct Case {
    int option;
    int scene;
  };
  for (Case c : {Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.option);
    at::Engine fresh;
    fresh.setSceneSource(std::make_shared<EmptyScenes>());
    fresh.loadSceneNow(1);
    auto& g = fresh.createObject("GameController").addComponent<G>();
    fresh.frame(kFrame);
    g.gamePaused();
    g.gamePausedOptions(c.option);
    // Checked before the next frame, so it is the option itself that releases the pause and not
    // the scene that follows.
    EXPECT_EQ(fresh.time().timeScale, 1.0);
    fresh.frame(kFrame);
    EXPECT_EQ(fresh.activeSceneIndex(), c.scene);
    EXPECT_TRUE(fresh.findObject("/" + std::string(c.scene == 1 ? "Transport" : "Menu") + "Marker"));
  }
}

// Values 1 to 3 select a scheme and the mark at value - 1, so 3 gives Gyro and mark 2. Values
// outside that range, here 0 and 4, fall back to TouchScreen with no mark shown.
TEST_F(Settings, StoredControlSchemeSelectsTheSchemeAndItsMark) {
  struct Case {
    int controls;
    MobileControlScheme scheme;
    int mark;  // -1: none
  };
  for (Case c : {Case{1, MobileControlScheme::SteeringWheel, 0}, Case{2, MobileControlScheme::TouchScreen, 1},
                 Case{3, MobileControlScheme::Gyro, 2}, Case{0, MobileControlScheme::TouchScreen, -1},
                 Case{4, MobileControlScheme::TouchScreen, -1}}) {
    SCOPED_TRACE(c.controls);
    at::Engine fresh;
    fresh.setSceneSource(std::make_shared<EmptyScenes>());
    fresh.loadSceneNow(1);
    fresh.prefs().setInt(keys::Controls, c.controls);
    auto& obj = fresh.createObject("GameController");
    auto& g = obj.addComponent<G>();
    for (int i = 0; i < 3; ++i) {
      auto& m = fresh.createObject("Mark" + std::to_string(i));
      // All marks start hidden and are attached before the first frame, so one found active was
      // switched on by the controller's start.
      m.setActive(false);
      g.selectedControlimage.emplace_back(&m);
    }
    fresh.frame(kFrame);
    EXPECT_EQ(at::VehicleSettingsData::of(fresh).mobileControlScheme, c.scheme);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(g.selectedControlimage[static_cast<size_t>(i)]->activeSelf(), i == c.mark) << i;
    // An out-of-range value takes the fallback scheme but is not corrected in the store: 4 stays
    // 4.
    EXPECT_EQ(fresh.prefs().getInt(keys::Controls), c.controls);
  }
}

// One frame after build() the level is still in its opening, which the dialog needs to appear.
// Choosing 3 stores it, applies Gyro, moves the mark to index 2, closes the dialog and starts play
// in a single call.
TEST_F(Settings, ControlDialogButtonsSwitchTheSchemeAndStartPlay) {
  build();
  frames(1);
  gc->controlSelectionFunction();  // from the opening in scene 1: the dialog opens
  EXPECT_EQ(gc->currentState, State::isControlSelection);
  EXPECT_TRUE(shown(gc->controlDialogue));
  gc->controlSelectionOpt(3);
  EXPECT_EQ(prefs().getInt(keys::Controls), 3);
  EXPECT_EQ(at::VehicleSettingsData::of(engine).mobileControlScheme, MobileControlScheme::Gyro);
  EXPECT_TRUE(shown(gc->selectedControlimage[2]));
  EXPECT_FALSE(shown(gc->selectedControlimage[1]));
  EXPECT_FALSE(shown(gc->controlDialogue));
  EXPECT_EQ(gc->currentState, State::isGamePlay);
}

// In play the dialog stays closed, but the state still passes through isControlSelection and
// returns to play by itself between 2.1 and 2.3 s later.
TEST_F(Settings, ControlDialogIsSkippedOutsideTheOpening) {
  playing();
  gc->controlSelectionFunction();
  EXPECT_FALSE(shown(gc->controlDialogue));
  EXPECT_EQ(gc->currentState, State::isControlSelection);
  seconds(2.1);
  EXPECT_EQ(gc->currentState, State::isControlSelection);
  seconds(0.2);
  EXPECT_EQ(gc->currentState, State::isGamePlay);
}

TEST_F(Settings, PauseMarksTheStoredScheme) {
  prefs().setInt(keys::Controls, 1);
  playing();
  // The start has already shown this mark, so it is switched off by hand to prove that the pause
  // sets it again.
  gc->selectedControlimage[0]->setActive(false);
  gc->gamePaused();
  EXPECT_TRUE(shown(gc->selectedControlimage[0]));
  EXPECT_FALSE(shown(gc->selectedControlimage[1]));
}

TEST_F(Settings, RateButtonOpensTheLinkAndRemembersIt) {
  build([](G& g) { g.rateUsLink = "https://example.com/armytransport"; });
  // Only argument 0 opens the link and sets the flag; 1 leaves the flag at 0.
  gc->rateUs(1);
  EXPECT_EQ(prefs().getInt(keys::rateUs), 0);
  gc->rateUs(0);
  EXPECT_EQ(prefs().getInt(keys::rateUs), 1);
  EXPECT_EQ(at::Device::current().lastUrl(), "https://example.com/armytransport");
}

}  // namespace
