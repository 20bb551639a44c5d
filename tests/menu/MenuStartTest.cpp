// The menu's creation and start: first-run defaults, a later start, the
// settings screen, the control schemes and the landing screen's buttons.
#include <gtest/gtest.h>

#include "MenuBuilder.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/vehicle/VehicleSettings.h"

using namespace menutest;

namespace {

// Turns the log echo off for the length of a test and back on when the scope ends, also when an
// ASSERT leaves early. It is declared first, so it is destroyed last, after the engine. It sets
// the echo on without looking at its earlier state, so two of them must not be nested.
struct Quiet {
  Quiet() { at::log::setEcho(false); }
  ~Quiet() { at::log::setEcho(true); }
};

}  // namespace

TEST(MenuStart, FreshInstallWritesTheDefaultsInOrderThenTheSirenFlags) {
  Quiet q;
  at::Engine engine;
  auto owned = std::make_unique<RecordingStore>();
  // The reference is taken before the move, as the engine owns the store afterwards. It stays
  // usable as long as the engine keeps that store.
  RecordingStore& store = *owned;
  engine.setPrefs(std::move(owned));
  auto& vehicles = at::VehicleSettingsData::of(engine);
  // Starting from another scheme shows that creation really selects the touch screen.
  vehicles.mobileControlScheme = at::MobileControlScheme::Gyro;  // whatever was selected before
  Menu m(engine);
  m.create();
  EXPECT_EQ(vehicles.mobileControlScheme, at::MobileControlScheme::TouchScreen);
  // The lists are compared whole, so an extra, missing or swapped write fails as well. The
  // firstTime mark comes after all the values.
  const std::vector<std::string> defaults{"levelsCleared",
                                          "levelsClearedParking",
                                          "levelsClearedDog",
                                          "Controls",
                                          "music",
                                          "sound",
                                          "coins",
                                          "truk0",
                                          "trailer0",
                                          "car0",
                                          "firstTime"};
  EXPECT_EQ(store.writes, defaults);
  // The fallback of 0 differs from each expected value, so a missing key cannot pass.
  EXPECT_EQ(store.getInt("levelsCleared", 0), 1);
  EXPECT_EQ(store.getInt("levelsClearedParking", 0), 1);  // the first parking level is open
  EXPECT_EQ(store.getInt("levelsClearedDog", 0), 1);      // and the first dog level
  EXPECT_EQ(store.getInt("Controls", 0), 2);
  EXPECT_EQ(store.getFloat("music", 0), 1.0f);
  EXPECT_EQ(store.getFloat("sound", 0), 1.0f);
  EXPECT_EQ(store.getInt("coins", 0), 1000);
  EXPECT_EQ(at::mainMenuController::_instance.get(), m.ctrl);
  EXPECT_EQ(m.musicPercent->text, "100%");
  EXPECT_EQ(m.soundPercent->text, "100%");

  // Drops the creation's writes, so that entries 0 and 1 below come from the start.
  store.writes.clear();
  engine.frame(kFrame);  // start
  // ASSERT ends the test here if the list is too short, as the next two lines index into it. More
  // than two writes are allowed.
  ASSERT_GE(store.writes.size(), 2u);
  EXPECT_EQ(store.writes[0], "secondTime");
  EXPECT_EQ(store.writes[1], "PoliceSiren");
  EXPECT_EQ(store.getInt("PoliceSiren", 0), 1);
  EXPECT_TRUE(m.btnMark->activeSelf());
  EXPECT_FALSE(m.steerMark->activeSelf());
  EXPECT_FALSE(m.tiltMark->activeSelf());
  EXPECT_TRUE(m.music->isPlaying());
  EXPECT_TRUE(at::Device::of(engine).keepScreenAwake());
  EXPECT_EQ(at::Device::of(engine).qualityLevel(), 0);  // "graphics" is never written: level 0
  EXPECT_EQ(m.truckName->text, "CAB TRUCK");
  EXPECT_EQ(m.truckPrice->text, "UNLOCKED");
  // The coin labels catch up half a second after the start.
  EXPECT_EQ(m.coinLabels[0]->text, "");
  // The clock is read after the start frame, so the half second counts from the start.
  runUntil(engine, engine.time().time + 0.5);
  EXPECT_EQ(m.coinLabels[0]->text, "1000");
  EXPECT_EQ(m.coinLabels[1]->text, "1000");
  // The mode lock images are up while fewer than 20 levels are open.
  EXPECT_TRUE(m.modeLock2->activeSelf());
  EXPECT_TRUE(m.modeLock4->activeSelf());
}

// A store that already has its marks must come through creation and start with the player's values
// intact.
TEST(MenuStart, SecondStartKeepsEveryValueAndPlaysTheSirenHalfBelowTheMusic) {
  Quiet q;
  struct Case {
    // The expected siren volume is the music volume minus 0.5, but not below zero: 0.8 gives 0.3,
    // 0.4 gives 0 and 1.0 gives 0.5.
    float music, sound, siren;
    const char *musicText, *soundText;
  };
  const Case cases[] = {
      {0.8f, 0.3f, 0.3f, "80%", "30%"}, {0.4f, 1.0f, 0.0f, "40%", "100%"}, {1.0f, 0.0f, 0.5f, "100%", "0%"}};
  for (const Case& c : cases) {
    // A new engine and store for each case, so no volume or setting carries over.
    at::Engine engine;
    auto owned = std::make_unique<RecordingStore>();
    RecordingStore& store = *owned;
    engine.setPrefs(std::move(owned));
    // Marks this as a later run. The values seeded below differ from the first-run defaults, such
    // as 6 levels instead of 1 and 2500 coins instead of 1000, so a reset would show.
    store.setInt("firstTime", 1);
    store.setInt("levelsCleared", 6);
    store.setInt("coins", 2500);
    store.setInt("Controls", 3);
    store.setFloat("music", c.music);
    store.setFloat("sound", c.sound);
    // With this mark set the start must leave the siren flag alone; on a first start it would
    // become 1.
    store.setInt("secondTime", 1);
    store.setInt("PoliceSiren", 0);  // the player turned the sirens off
    store.setInt("truk1", 1);
    store.setInt("levelsClearedDog", 4);
    store.setInt("levelsClearedParking", 3);
    // The seeding above was recorded too and has to go before the writes are compared.
    store.writes.clear();

    Menu m(engine);
    m.create();
    // Only the two volumes are written, back unchanged.
    EXPECT_EQ(store.writes, (std::vector<std::string>{"music", "sound"}));
    // The fallback of -1 is no valid volume, so a lost key is told apart from a stored 0, which
    // the third case has for sound.
    EXPECT_FLOAT_EQ(store.getFloat("music", -1), c.music);
    EXPECT_FLOAT_EQ(store.getFloat("sound", -1), c.sound);
    EXPECT_FLOAT_EQ(m.music->volume(), c.music);
    // The subtraction is not exact in floating point, hence the small tolerance.
    EXPECT_NEAR(m.siren->volume(), c.siren, 1e-6);
    EXPECT_FLOAT_EQ(at::AudioListener::volume(), c.sound);
    EXPECT_EQ(m.musicPercent->text, c.musicText);
    EXPECT_EQ(m.soundPercent->text, c.soundText);

    // Runs the start. The checks after it repeat the seeded values because the start could
    // overwrite them too.
    m.engine.frame(kFrame);
    EXPECT_EQ(store.getInt("levelsCleared", 0), 6);
    EXPECT_EQ(store.getInt("coins", 0), 2500);
    EXPECT_EQ(store.getInt("PoliceSiren", -1), 0);
    EXPECT_EQ(store.getInt("Controls", 0), 3);
    EXPECT_EQ(store.getInt("truk1", 0), 1);
    EXPECT_EQ(store.getInt("levelsClearedDog", 0), 4);
    // The stored scheme 3 must bring back both the tilt mark and the gyro control.
    EXPECT_TRUE(m.tiltMark->activeSelf());
    EXPECT_FALSE(m.btnMark->activeSelf());
    EXPECT_EQ(at::VehicleSettingsData::of(engine).mobileControlScheme, at::MobileControlScheme::Gyro);
  }
}

// Settings that have firstTime but lack two of the counters get just those two filled in, each
// with 1, while the career counter keeps its 6.
TEST(MenuStart, SettingsWithoutADogOrParkingCounterOpenTheFirstLevelOfEach) {
  Quiet q;
  at::Engine engine;
  auto owned = std::make_unique<RecordingStore>();
  RecordingStore& store = *owned;
  engine.setPrefs(std::move(owned));
  store.setInt("firstTime", 1);
  store.setInt("levelsCleared", 6);
  store.writes.clear();
  Menu m(engine);
  m.create();
  EXPECT_EQ(store.getInt("levelsClearedDog", 0), 1);
  EXPECT_EQ(store.getInt("levelsClearedParking", 0), 1);
  EXPECT_EQ(store.getInt("levelsCleared", 0), 6);
  // The dog counter is written before the parking one, the reverse of the first-run order, and the
  // two volumes follow as on any later start.
  EXPECT_EQ(store.writes,
            (std::vector<std::string>{"levelsClearedDog", "levelsClearedParking", "music", "sound"}));
}

TEST(MenuStart, PercentLabelsRoundHalvesToTheEvenNeighbour) {
  // Eighths are exact in binary, so these are true halves: 12.5 goes down to 12, 37.5 up to 38,
  // 62.5 down to 62 and 87.5 up to 88. Plain rounding up would give 13 and 63.
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0%"},    {1.0f, "100%"},  {0.5f, "50%"},   {0.125f, "12%"},  {0.375f, "38%"},
      {0.625f, "62%"}, {0.875f, "88%"}, {0.333f, "33%"}, {0.996f, "100%"}, {0.004f, "0%"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(at::mainMenuController::percentText(v), text) << v;

  Quiet q;
  at::Engine engine;
  Menu m(engine);
  m.run();
  // The same two halves go through the sliders, to show that the labels use this rounding.
  m.musicSlider->setValue(0.125f);
  m.soundSlider->setValue(0.875f);
  m.ctrl->ChangePercentValue();
  EXPECT_EQ(m.musicPercent->text, "12%");
  EXPECT_EQ(m.soundPercent->text, "88%");
}

TEST(MenuStart, SettingsSlidersApplyAndStoreTheVolumes) {
  Quiet q;
  at::Engine engine;
  Menu m(engine);
  m.run();
  // Moving the slider is not enough here: choice 1 applies and stores the music, and choice 2 the
  // sound. The siren follows the music, 0.7 - 0.5 = 0.2.
  m.musicSlider->setValue(0.7f);
  m.ctrl->settingPanelFunction(1);
  EXPECT_FLOAT_EQ(engine.prefs().getFloat("music"), 0.7f);
  EXPECT_FLOAT_EQ(m.music->volume(), 0.7f);
  EXPECT_NEAR(m.siren->volume(), 0.2f, 1e-6);
  m.soundSlider->setValue(0.25f);
  m.ctrl->settingPanelFunction(2);
  EXPECT_FLOAT_EQ(engine.prefs().getFloat("sound"), 0.25f);
  EXPECT_FLOAT_EQ(at::AudioListener::volume(), 0.25f);

  // The settings screen opens within the call, with no frame between, and choice 0 leads back in
  // the same way.
  m.ctrl->landingPanelFunction(3);
  EXPECT_TRUE(m.settings->activeSelf());
  EXPECT_FALSE(m.landing->activeSelf());
  m.ctrl->settingPanelFunction(0);
  EXPECT_TRUE(m.landing->activeSelf());
  EXPECT_FALSE(m.settings->activeSelf());
}

TEST(MenuStart, ControlSchemesStoreTheChoiceAndShowOneMark) {
  Quiet q;
  at::Engine engine;
  Menu m(engine);
  m.run();
  using S = at::MobileControlScheme;
  struct Case {
    int i, stored;
    S scheme;
    bool buttons, steering, tilt;
  };
  // The start already selected scheme 2, so the list begins with 1 and 3 to make the later return
  // to 2 a real change. The values 0 and 4 name no scheme and end up as 2.
  const Case cases[] = {{1, 1, S::SteeringWheel, false, true, false},
                        {3, 3, S::Gyro, false, false, true},
                        {2, 2, S::TouchScreen, true, false, false},
                        {0, 2, S::TouchScreen, true, false, false},
                        {4, 2, S::TouchScreen, true, false, false}};
  for (const Case& c : cases) {
    m.ctrl->SetCarControls(c.i);
    EXPECT_EQ(engine.prefs().getInt("Controls"), c.stored) << c.i;
    EXPECT_EQ(at::VehicleSettingsData::of(engine).mobileControlScheme, c.scheme) << c.i;
    EXPECT_EQ(m.btnMark->activeSelf(), c.buttons) << c.i;
    EXPECT_EQ(m.steerMark->activeSelf(), c.steering) << c.i;
    EXPECT_EQ(m.tiltMark->activeSelf(), c.tilt) << c.i;
  }
}

TEST(MenuStart, LandingButtonsClickThenOpenLinksSettingsModesOrQuit) {
  Quiet q;
  at::Engine engine;
  Menu m(engine);
  m.run();
  auto& device = at::Device::of(engine);
  m.ctrl->landingPanelFunction(0);
  EXPECT_EQ(device.lastUrl(), "https://example.org/rate");
  m.ctrl->landingPanelFunction(1);
  EXPECT_EQ(device.lastUrl(), "https://example.org/privacy");
  m.ctrl->landingPanelFunction(2);
  EXPECT_EQ(device.lastUrl(), "https://example.org/more");
  // One click for each of the three presses so far. No frame has passed since the first, so all
  // three voices are still there.
  EXPECT_EQ(at::Audio::of(engine).voicesOf("click").size(), 3u);
  // A number without a button must not fall through to quitting.
  m.ctrl->landingPanelFunction(7);
  EXPECT_FALSE(device.quitRequested());

  // Play: the mode screen opens half a second later.
  m.ctrl->landingPanelFunction(4);
  // Read before any frame runs, so the delay is measured from the press itself. One frame short of
  // the half second the mode screen must still be closed.
  const double pressed = engine.time().time;
  runUntil(engine, pressed + 0.5 - kFrame);
  EXPECT_FALSE(m.modes->activeSelf());
  runUntil(engine, pressed + 0.5);
  EXPECT_TRUE(m.modes->activeSelf());
  EXPECT_FALSE(m.landing->activeSelf());

  m.ctrl->landingPanelFunction(5);
  EXPECT_TRUE(device.quitRequested());
}

TEST(MenuStart, BannerOneSecondAfterStartOnlyWithInternet) {
  Quiet q;
  for (bool online : {true, false}) {
    at::Engine engine;
    at::Device::of(engine).setInternetReachable(online);
    // A new capture in each round, made before the menu, so a line logged in the online round
    // cannot count in the offline one.
    at::LogCapture log;
    Menu m(engine);
    m.run();
    // These are times on the engine's clock, not times since the start. One frame is left on
    // either side of the second.
    runUntil(engine, 1.0 - kFrame);
    EXPECT_FALSE(log.contains("show banner here now"));
    runUntil(engine, 1.0 + kFrame);
    EXPECT_EQ(log.contains("show banner here now"), online);
  }
}
