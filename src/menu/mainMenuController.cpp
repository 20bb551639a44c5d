/*
 * Drives the menu scene: the visible panels, the settings, the level grids, the garage and the
 * start of a level. awake fills the store on a first run or restores the saved volumes, then start
 * applies the remaining settings and begins the repeated coin refresh. Progress, coins, ownership
 * and the chosen mode live in the settings store, and the screens read them afresh. Between garage
 * steps only VehicleIndex, TrailerIndex and selectedTruck carry the choice, until
 * selectTruckandTrailer saves it.
 */
#include "menu/mainMenuController.h"

#include <cmath>

#include <fmt/format.h>

#include "core/GarageChoice.h"
#include "core/flow/LoadingMessages.h"
#include "core/flow/SceneRefs.h"
#include "menu/AdvertLink.h"
#include "menu/ControlScheme.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Provider.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenManager.h"

// Scene references by field name, so that a missing one is reported by name.
#define SHOW(field, on) flow::setActive(*this, field, #field, on)
#define LABEL(field, text) flow::setText(*this, field, #field, text)

namespace at {

AT_REGISTER(mainMenuController)

Ref<mainMenuController> mainMenuController::_instance;
// A reference, not a copy: writing selectedTruck here changes garage::selectedTruck itself, so the
// two can never differ.
int& mainMenuController::selectedTruck = garage::selectedTruck;

namespace {

SettingsStore& prefs() { return engine().prefs(); }

// Builds the ownership key of one item: "truk" and 2 give "truk2". The prefixes must stay exactly
// as spelt, or purchases already saved would read as not owned.
std::string ownKey(const char* prefix, int index) { return fmt::format("{}{}", prefix, index); }

struct TruckEntry {
  const char* name;
  const char* price;  // shown while not owned (truck 0 is always owned)
  float speed, power, steer, engine;
};
// The row number is the truck number used for Trucks and the "truk" keys. The price here is only
// label text; buy charges the amount in TruckPrices, so a new price has to go into both. The four
// floats are the fill targets of the bars, where 1 is a full bar.
constexpr TruckEntry kTrucks[] = {
    {"CAB TRUCK", nullptr, 0.5f, 0.4f, 0.6f, 0.8f},
    {"CAB OVER TRUCK", "4000", 0.7f, 0.5f, 0.8f, 0.5f},
    {"BONNETED CAB TRUCK", "6000", 0.9f, 0.7f, 0.7f, 0.9f},
};
// Label text only, as with the trucks: the amount charged comes from TrailerPrices. Entry 0 is
// null because SetTrailerProperties treats trailer 0 as owned and never reads its price.
constexpr const char* kTrailerPrices[] = {nullptr, "2000", "4000"};

constexpr float kSliderJump = 0.7f;
constexpr float kBarTweenSeconds = 0.5f;

}  // namespace

void mainMenuController::describe(Type<mainMenuController>& t) {
  // The operation names must match the strings given to invoke, invokeRepeating and cancelInvoke.
  // Mind the case: "playbutton" opens the mode selection, while "playButton" loads a level.
  t.field("landingPanel", &mainMenuController::landingPanel)
      .field("settingPanel", &mainMenuController::settingPanel)
      .field("ModeSelectionPanel", &mainMenuController::ModeSelectionPanel)
      .field("levelSelectionPanel", &mainMenuController::levelSelectionPanel)
      .field("TruckSelectionPanel", &mainMenuController::TruckSelectionPanel)
      .field("TrailerSelectionPanel", &mainMenuController::TrailerSelectionPanel)
      .field("loadingPanel", &mainMenuController::loadingPanel)
      .field("NoInternetPanel", &mainMenuController::NoInternetPanel)
      .field("CoinText", &mainMenuController::CoinText)
      .field("Getreward", &mainMenuController::Getreward)
      .field("rateUs", &mainMenuController::rateUs)
      .field("moreGames", &mainMenuController::moreGames)
      .field("privacy", &mainMenuController::privacy)
      .field("musicSlider", &mainMenuController::musicSlider)
      .field("soundSlider", &mainMenuController::soundSlider)
      .field("MusicPercent", &mainMenuController::MusicPercent)
      .field("SoundPercent", &mainMenuController::SoundPercent)
      .field("BtnSelect", &mainMenuController::BtnSelect)
      .field("SteerSelect", &mainMenuController::SteerSelect)
      .field("TiltSelect", &mainMenuController::TiltSelect)
      .field("buttonClickSource", &mainMenuController::buttonClickSource)
      .field("bgMusic", &mainMenuController::bgMusic)
      .field("bgSiren", &mainMenuController::bgSiren)
      .field("buttonClickClip", &mainMenuController::buttonClickClip)
      .field("levelLocks", &mainMenuController::levelLocks)
      .field("SecondLevelLocks", &mainMenuController::SecondLevelLocks)
      .field("ThirdLevelLocks", &mainMenuController::ThirdLevelLocks)
      .field("FourthLevelLocks", &mainMenuController::FourthLevelLocks)
      .field("normalLevelsPanel", &mainMenuController::normalLevelsPanel)
      .field("SecondLevelsPanel", &mainMenuController::SecondLevelsPanel)
      .field("ThirdLevelsPanel", &mainMenuController::ThirdLevelsPanel)
      .field("FourthLevelsPanel", &mainMenuController::FourthLevelsPanel)
      .field("SecondModeLockImage", &mainMenuController::SecondModeLockImage)
      .field("ThirdModeLockImage", &mainMenuController::ThirdModeLockImage)
      .field("FourthModeLockImage", &mainMenuController::FourthModeLockImage)
      .field("loadingPanelMessageCounter", &mainMenuController::loadingPanelMessageCounter)
      .field("displayLoadingPanelMessage", &mainMenuController::displayLoadingPanelMessage)
      .field("loadingPanelText", &mainMenuController::loadingPanelText)
      .field("_instance", &mainMenuController::_instance)
      .field("FirstModeHover", &mainMenuController::FirstModeHover)
      .field("SecondModeHover", &mainMenuController::SecondModeHover)
      .field("ThirdModeHover", &mainMenuController::ThirdModeHover)
      .field("FourthModeHover", &mainMenuController::FourthModeHover)
      .field("CareerSlider", &mainMenuController::CareerSlider)
      .field("ParkingSlider", &mainMenuController::ParkingSlider)
      // garage
      .field("TrucksParent", &mainMenuController::TrucksParent)
      .field("Trucks", &mainMenuController::Trucks)
      .field("TruckPrices", &mainMenuController::TruckPrices)
      .field("PowerImage", &mainMenuController::PowerImage)
      .field("SpeedImage", &mainMenuController::SpeedImage)
      .field("SteerImage", &mainMenuController::SteerImage)
      .field("EngineImage", &mainMenuController::EngineImage)
      .field("cashPanel", &mainMenuController::cashPanel)
      .field("PriceOfvehicle", &mainMenuController::PriceOfvehicle)
      .field("BuyButton", &mainMenuController::BuyButton)
      .field("VehicleIndex", &mainMenuController::VehicleIndex)
      .field("selectedTruck", &mainMenuController::selectedTruck)
      .field("textTruckName", &mainMenuController::textTruckName)
      .field("TrailerParent", &mainMenuController::TrailerParent)
      .field("Trailers", &mainMenuController::Trailers)
      .field("TrailerPrices", &mainMenuController::TrailerPrices)
      .field("NotEnoughCashPanel", &mainMenuController::NotEnoughCashPanel)
      .field("PriceOfTrailer", &mainMenuController::PriceOfTrailer)
      .field("BuyTrailerButton", &mainMenuController::BuyTrailerButton)
      .field("TrailerIndex", &mainMenuController::TrailerIndex)
      .field("purchaseSound", &mainMenuController::purchaseSound)
      .field("onPurchase", &mainMenuController::onPurchase)
      .field("onRewardPaid", &mainMenuController::onRewardPaid)
      // operations
      .op("landingPanelFunction", &mainMenuController::landingPanelFunction)
      .op("playbutton", &mainMenuController::playbutton)
      .op("initializeSettingPanel", &mainMenuController::initializeSettingPanel)
      .op("settingPanelFunction", &mainMenuController::settingPanelFunction)
      .op("ChangePercentValue", &mainMenuController::ChangePercentValue)
      .op("SetCarControls", &mainMenuController::SetCarControls)
      .op("modeSelectionFunction", &mainMenuController::modeSelectionFunction)
      .op("modebutton", &mainMenuController::modebutton)
      .op("ModeHighlightCheck", &mainMenuController::ModeHighlightCheck)
      .op("checkModeStatus", &mainMenuController::checkModeStatus)
      .op("initializeLevelsPanel", &mainMenuController::initializeLevelsPanel)
      .op("initializeSecondLevelsPanel", &mainMenuController::initializeSecondLevelsPanel)
      .op("initializeThirdLevelsPanel", &mainMenuController::initializeThirdLevelsPanel)
      .op("initializeFourthLevelsPanel", &mainMenuController::initializeFourthLevelsPanel)
      .op("backFromLevelSelection", &mainMenuController::backFromLevelSelection)
      .op("showFreeRoamLockMessage", &mainMenuController::showFreeRoamLockMessage)
      .op("showFreeRoamLockMessageParking", &mainMenuController::showFreeRoamLockMessageParking)
      .op("selectedLevelCarrier", &mainMenuController::selectedLevelCarrier)
      .op("playButton", &mainMenuController::playButton)
      .op("LoadingPanelMessagefunc", &mainMenuController::LoadingPanelMessagefunc)
      .op("showLoadingScreen", &mainMenuController::showLoadingScreen)
      .op("RewardCoins", &mainMenuController::RewardCoins)
      .op("CallActivateRewardButton", &mainMenuController::CallActivateRewardButton)
      .op("RewardBtnsActivated", &mainMenuController::RewardBtnsActivated)
      .op("CheckCoins", &mainMenuController::CheckCoins)
      .op("IncrementCoins", &mainMenuController::IncrementCoins)
      .op("InternetStatus", &mainMenuController::InternetStatus)
      .op("showbannerhere", &mainMenuController::showbannerhere)
      .op("buttonClick", &mainMenuController::buttonClick)
      .op("ExitGame", &mainMenuController::ExitGame)
      .op("IncrementTruck", &mainMenuController::IncrementTruck)
      .op("setTruckProperties", &mainMenuController::setTruckProperties)
      .op("BuyThisTruck", &mainMenuController::BuyThisTruck)
      .op("CallTrailerSelection", &mainMenuController::CallTrailerSelection)
      .op("IncrementTrailer", &mainMenuController::IncrementTrailer)
      .op("SetTrailerProperties", &mainMenuController::SetTrailerProperties)
      .op("BuyThisTrailer", &mainMenuController::BuyThisTrailer)
      .op("selectTruckandTrailer", &mainMenuController::selectTruckandTrailer);
}

// ------------------------------------------------------------------ lifecycle

void mainMenuController::awake() {
  _instance.reset(this);
  provide<ads::RewardButtons>(*this);
  SettingsStore& p = prefs();
  if (p.getInt("firstTime") == 1) {
    // Settings written before dog mode came have no dog counter; the dog
    // grid opens levels 1 to the counter, so it starts at 1 like the others.
    if (!p.hasKey("levelsClearedDog")) p.setInt("levelsClearedDog", 1);
    // Likewise the parking counter, written by no version before the parking levels.
    if (!p.hasKey("levelsClearedParking")) p.setInt("levelsClearedParking", 1);
    // The sliders must carry the saved volumes before the next two calls, which read the sliders
    // and write their values back to the store. In the other order the scene's own slider
    // positions would replace the player's settings.
    initializeSettingPanel();
    settingPanelFunction(1);
    settingPanelFunction(2);
    return;
  }
  // The very first run of the game: these defaults are the starting state of
  // every screen and level. They are saved together at the end of the frame;
  // "firstTime" goes last all the same, so that no store can ever hold it
  // without the defaults it stands for.
  p.setInt("levelsCleared", 1);
  // The parking grid's first level is open from the start, as the career's is.
  p.setInt("levelsClearedParking", 1);
  // The dog grid opens levels 1 to this counter: at 0 it would stay shut.
  p.setInt("levelsClearedDog", 1);
  p.setInt("Controls", 2);
  menu::applyControlScheme(2);
  p.setFloat("music", 1.0f);
  p.setFloat("sound", 1.0f);
  p.setInt("coins", kFirstCoins);
  // Copies the volumes from the store into the sliders, so it has to come after the two setFloat
  // calls above.
  initializeSettingPanel();
  // Item 0 of each kind is owned from the start. The garage counts an item as owned only when its
  // key holds exactly 1.
  p.setInt(ownKey("truk", 0), 1);
  p.setInt(ownKey("trailer", 0), 1);
  p.setInt(ownKey("car", 0), 1);
  p.setInt("firstTime", 1);
}

void mainMenuController::start() {
  // The menu runs at normal speed whatever time scale the scene before it left behind.
  engine().setTimeScale(1);
  SettingsStore& p = prefs();
  // This marker is separate from "firstTime", so the siren default is also written to a store that
  // has been through the first run but lacks this key.
  if (!p.hasKey("secondTime")) {
    p.setInt("secondTime", 1);
    p.setInt("PoliceSiren", 1);
  }
  // Truck 0 counts as owned without a look at the store, so the garage opens on it with full
  // labels.
  setTruckProperties(0);
  // Brings the highlighted control button in line with the saved scheme. A stored number outside 1
  // to 3 leaves buttons, store and scheme untouched.
  SetCarControls(p.getInt("Controls"));
  if (AudioSource* music = bgMusic.get())
    music->play();
  else
    flow::reportMissing(*this, "bgMusic");
  Device& device = Device::current();
  device.setQualityLevel(p.getInt("graphics"));
  device.setKeepScreenAwake(true);
  checkModeStatus();
  // The coin labels are refreshed by polling, first after half a second and then every three
  // seconds. Code that changes the coins only has to write the store, but a label can lag behind
  // by up to three seconds.
  invokeRepeating("CheckCoins", 0.5, 3);
  // The connection is tested once, here: a device that comes online later gets no banner from this
  // call.
  if (InternetStatus()) invoke("showbannerhere", 1);
}

// ------------------------------------------------------- landing and settings

void mainMenuController::landingPanelFunction(int value) {
  // The click sounds for every value, also for one that the switch does not know.
  buttonClick();
  switch (value) {
    case 0:
      openLink(rateUs, "rateUs");
      break;
    case 1:
      openLink(privacy, "privacy");
      break;
    case 2:
      openLink(moreGames, "moreGames");
      break;
    case 3:
      SHOW(landingPanel, false);
      SHOW(settingPanel, true);
      // Sets the sliders and percentages from the store each time the settings open, so the panel
      // shows what is saved.
      initializeSettingPanel();
      break;
    case 4:
      // The landing panel stays up for this half second, since playbutton is what hides it.
      invoke("playbutton", 0.5);
      break;
    case 5:
      ExitGame();
      break;
    default:
      break;
  }
}

void mainMenuController::openLink(const std::string& url, const char* field) {
  // An empty link is reported under its field name and never reaches the device.
  if (url.empty()) {
    log::error("{}: {} has no link", Component::describe(), field);
    return;
  }
  Device::current().openURL(url);
}

void mainMenuController::playbutton() {
  SHOW(landingPanel, false);
  SHOW(ModeSelectionPanel, true);
  // The highlight is worked out when the panel is opened from the landing screen.
  // backFromLevelSelection shows the same panel without this call, so the highlight then stays as
  // it was set here.
  ModeHighlightCheck();
}

// Turns a volume into a whole percentage, rounding halves to the even number: 0.125 gives 12.5 and
// so "12%", while 0.375 gives 37.5 and so "38%".
std::string mainMenuController::percentText(float volume) {
  // Casting NaN or infinity to int is undefined in C++, so such a volume is shown as 0%.
  if (!std::isfinite(volume)) volume = 0;
  const float scaled = volume * 100.0f;
  const float down = std::floor(scaled);
  const float fraction = scaled - down;
  float whole = down;
  // A half goes to the even neighbour.
  if (fraction > 0.5f || (fraction == 0.5f && std::fmod(down, 2.0f) != 0)) whole = down + 1;
  return fmt::format("{}%", static_cast<int>(whole));
}

void mainMenuController::initializeSettingPanel() {
  if (Slider* s = musicSlider.get())
    s->setValue(prefs().getFloat("music"));
  else
    flow::reportMissing(*this, "musicSlider");
  if (Slider* s = soundSlider.get())
    s->setValue(prefs().getFloat("sound"));
  else
    flow::reportMissing(*this, "soundSlider");
  ChangePercentValue();
}

// Takes the text from the sliders, not from the store, so the labels can follow a slider before
// its value is saved. A missing slider is passed over quietly, as initializeSettingPanel reports
// it.
void mainMenuController::ChangePercentValue() {
  if (Slider* s = musicSlider.get()) LABEL(MusicPercent, percentText(s->value()));
  if (Slider* s = soundSlider.get()) LABEL(SoundPercent, percentText(s->value()));
}

// Case 0 closes the settings. Cases 1 and 2 carry a slider's value to the audio and then to the
// store; awake uses them as well to apply the saved volumes. If the slider is missing they return
// before the write, so the stored volume survives.
void mainMenuController::settingPanelFunction(int value) {
  switch (value) {
    case 0:
      buttonClick();
      SHOW(landingPanel, true);
      SHOW(settingPanel, false);
      break;
    case 1: {
      Slider* s = musicSlider.get();
      if (!s) {
        flow::reportMissing(*this, "musicSlider");
        return;
      }
      // With the slider at 0.75 the music plays at 0.75 and the siren at 0.25; at 0.5 or lower the
      // siren is silent. A missing audio source is reported, but the volume is still saved.
      const float music = s->value();
      if (AudioSource* m = bgMusic.get())
        m->setVolume(music);
      else
        flow::reportMissing(*this, "bgMusic");
      // The siren runs half a step under the music, silent below that.
      if (AudioSource* siren = bgSiren.get())
        siren->setVolume(std::max(0.0f, music - 0.5f));
      else
        flow::reportMissing(*this, "bgSiren");
      prefs().setFloat("music", music);
      break;
    }
    case 2: {
      Slider* s = soundSlider.get();
      if (!s) {
        flow::reportMissing(*this, "soundSlider");
        return;
      }
      const float sound = s->value();
      AudioListener::setVolume(sound);
      prefs().setFloat("sound", sound);
      break;
    }
    default:
      break;
  }
}

// Scheme 1 lights the steering button, 2 the plain buttons and 3 the tilt button. Only a known
// number gets past the switch, so an unknown one can neither be saved nor applied and the last
// valid scheme stays in force.
void mainMenuController::SetCarControls(int i) {
  switch (i) {
    case 1:
      toggleButtons(false, true, false);
      break;
    case 2:
      toggleButtons(true, false, false);
      break;
    case 3:
      toggleButtons(false, false, true);
      break;
    default:
      return;
  }
  prefs().setInt("Controls", i);
  menu::applyControlScheme(i);
}

// Sets all three markers on every call, so the one lit before goes out without being remembered.
// Callers pass exactly one true.
void mainMenuController::toggleButtons(bool buttons, bool steering, bool tilt) {
  SHOW(BtnSelect, buttons);
  SHOW(SteerSelect, steering);
  SHOW(TiltSelect, tilt);
}

// -------------------------------------------------------- modes and level grids

void mainMenuController::modeSelectionFunction(int value) {
  buttonClick();
  startSequence(modebutton(value), "modebutton");
}

// A sequence started by modeSelectionFunction. Panels change one frame after the tap, because
// nothing below runs until the first await is over. Each mode that opens stores its number under
// "Mode", which playButton reads later to find the matching counter. An unknown value changes
// nothing.
Task mainMenuController::modebutton(int value) {
  co_await NextFrame();
  SettingsStore& p = prefs();
  switch (value) {
    case 0:
      SHOW(landingPanel, true);
      SHOW(ModeSelectionPanel, false);
      break;
    case 1:
      // Career: the garage comes first; the level screen opens after the trailer choice.
      SHOW(TruckSelectionPanel, true);
      SHOW(TrucksParent, true);
      SHOW(normalLevelsPanel, true);
      SHOW(ModeSelectionPanel, false);
      SHOW(SecondLevelsPanel, false);
      SHOW(ThirdLevelsPanel, false);
      SHOW(FourthLevelsPanel, false);
      p.setInt("Mode", 1);
      // The career locks are brought up to date now, although the level screen itself appears only
      // when selectTruckandTrailer shows it.
      initializeLevelsPanel();
      break;
    case 2:
      SHOW(levelSelectionPanel, true);
      SHOW(SecondLevelsPanel, true);
      SHOW(TruckSelectionPanel, true);
      SHOW(ModeSelectionPanel, false);
      SHOW(SecondModeLockImage, false);
      SHOW(ThirdLevelsPanel, false);
      SHOW(FourthLevelsPanel, false);
      p.setInt("Mode", 2);
      initializeSecondLevelsPanel();
      break;
    case 3:
      SHOW(levelSelectionPanel, true);
      SHOW(ThirdLevelsPanel, true);
      SHOW(ModeSelectionPanel, false);
      SHOW(normalLevelsPanel, false);
      p.setInt("Mode", 3);
      initializeThirdLevelsPanel();
      playLevelsSliderAnimation(p.getInt("levelsClearedParking"), kParkingLevels, ParkingSlider.get());
      break;
    case 4:
      // The one mode the menu gates: it opens after ten parking levels.
      if (p.getInt("levelsClearedParking") <= 9) break;
      // From here on the parking counter is at least 10. At 9 the tap gives its click sound and
      // nothing else: the panels and the stored mode stay as they were.
      SHOW(levelSelectionPanel, true);
      SHOW(FourthLevelsPanel, true);
      SHOW(ModeSelectionPanel, false);
      SHOW(normalLevelsPanel, false);
      SHOW(SecondLevelsPanel, false);
      SHOW(ThirdLevelsPanel, false);
      p.setInt("Mode", 4);
      initializeFourthLevelsPanel();
      break;
    default:
      break;
  }
}

// Lights exactly one mode. The tests run from the top and the first match wins, so the parking
// counter outranks the career: career 15 alone lights the second mode, career 16 the third, but
// with parking at 18 the fourth is lit in both cases.
void mainMenuController::ModeHighlightCheck() {
  SettingsStore& p = prefs();
  const int career = p.getInt("levelsCleared");
  int lit = 1;
  if (p.getInt("levelsClearedParking") >= 18)
    lit = 4;
  else if (career >= 16)
    lit = 3;
  else if (career == 15)
    lit = 2;
  SHOW(FirstModeHover, lit == 1);
  SHOW(SecondModeHover, lit == 2);
  SHOW(ThirdModeHover, lit == 3);
  SHOW(FourthModeHover, lit == 4);
}

// The three lock images follow the career counter alone: at 19 they are shown, at 20 they are
// hidden. modebutton does not look at this test; its own condition for mode 4 uses the parking
// counter.
void mainMenuController::checkModeStatus() {
  const bool locked = prefs().getInt("levelsCleared") < 20;
  SHOW(SecondModeLockImage, locked);
  SHOW(ThirdModeLockImage, locked);
  SHOW(FourthModeLockImage, locked);
}

// count is a number of open levels, not an index: 3 hides the locks of entries 0, 1 and 2, and
// zero or less hides none. The wide type lets a caller pass a counter plus one without overflow.
// The second loop goes over the whole array, not just the first count entries, because the cards
// that are still locked need their buttons switched off too.
void mainMenuController::unlockEntries(std::vector<Ref<GameObject>>& locks, long long count) {
  // Entries past the end of the array or left empty are skipped; a lock is never put back.
  const long long n = std::min(count, static_cast<long long>(locks.size()));
  for (long long i = 0; i < n; ++i)
    if (GameObject* lock = locks[static_cast<size_t>(i)].get()) lock->setActive(false);
  // A level card under its lock takes no key and no Return from the focus
  // either (the lock only stops touches); the grids whose cards read their
  // counter themselves (LevelButton) come to the same.
  for (const auto& ref : locks)
    if (GameObject* lock = ref.get())
      if (Transform* card = lock->transform().parent())
        if (auto* b = card->gameObject().getComponent<Button>()) b->setInteractable(!lock->activeSelf());
}

void mainMenuController::initializeLevelsPanel() {
  // The career counter starts at 1, so on a first run exactly the first entry is unlocked.
  unlockEntries(levelLocks, prefs().getInt("levelsCleared"));
}

void mainMenuController::initializeSecondLevelsPanel() {
  unlockEntries(SecondLevelLocks, prefs().getInt("levelsClearedParking"));
}

void mainMenuController::initializeThirdLevelsPanel() {
  unlockEntries(ThirdLevelLocks, prefs().getInt("levelsClearedDog"));
}

void mainMenuController::initializeFourthLevelsPanel() {
  // This grid's range includes the counter itself: with no stunt level
  // cleared its first level is open.
  const long long open = prefs().getInt("levelsClearedStunt") + 1LL;
  unlockEntries(FourthLevelLocks, open);
  // No card of this grid reads its counter (LevelButton selects the next
  // level to play on the other grids), so the keyboard and the pad start on
  // its newest open level here, not on the header's BACK.
  const long long newest = std::min(open, static_cast<long long>(FourthLevelLocks.size())) - 1;
  // A stunt counter of 2 means three open levels, so entry 2 gets the focus. With only two entries
  // in the array the smaller size wins and entry 1 gets it. An empty array gives -1 and there is
  // nothing to select.
  if (newest < 0) return;
  if (GameObject* lock = FourthLevelLocks[static_cast<size_t>(newest)].get())
    if (Transform* card = lock->transform().parent())
      if (auto* b = card->gameObject().getComponent<Button>()) b->select();
}

// Moves a level grid's scroll bar in two steps: it jumps to a fixed place, then glides to where
// the player's progress lies. modebutton uses it for the parking bar and selectTruckandTrailer for
// the career bar.
void mainMenuController::playLevelsSliderAnimation(int levelsCleared, int totalLevels, Scrollbar* slider) {
  if (!slider) {
    log::error("{}: no scroll bar for the level grid animation", Component::describe());
    return;
  }
  // The tweens go on after this method returns, so they hold a Ref and test it at each step
  // instead of keeping the raw pointer. A step that finds no bar does nothing.
  Ref<Scrollbar> bar(slider);
  std::function<float()> get = [bar] { return bar ? bar->value() : 0.0f; };
  std::function<void(const float&)> set = [bar](const float& v) {
    if (Scrollbar* s = bar.get()) s->setValue(v);
  };
  // A duration of zero makes this a jump: the bar is put at kSliderJump, and the delayed tween
  // below starts from there.
  tween::to<float>(slider, "value", get, set, kSliderJump, 0.0f);
  // Up to four cleared levels the bar goes to 0. Beyond that the two halves in the formula cancel
  // out and the target is levelsCleared / totalLevels: 10 of 20 gives 0.5. The longer way in gets
  // the longer delay, 0.8 against 0.3 seconds.
  const bool far = levelsCleared > 4;
  const float target =
      far ? static_cast<float>(levelsCleared) * 0.5f * (1.0f / (static_cast<float>(totalLevels) * 0.5f))
          : 0.0f;
  tween::to<float>(slider, "value", get, set, target, 1.0f)
      ->setDelay(far ? 0.8f : 0.3f)
      .setEase(Ease::InBack);
}

void mainMenuController::backFromLevelSelection() {
  SHOW(levelSelectionPanel, false);
  SHOW(ModeSelectionPanel, true);
  // selectTruckandTrailer leaves the trailer models switched on behind the level screen, so they
  // have to be hidden on the way back.
  SHOW(TrailerParent, false);
  buttonClick();
}

// Hides the image only. Nothing is stored, so checkModeStatus decides afresh the next time the
// menu starts.
void mainMenuController::showFreeRoamLockMessage() { SHOW(SecondModeLockImage, false); }

void mainMenuController::showFreeRoamLockMessageParking() { SHOW(ThirdModeLockImage, false); }

// ------------------------------------------------------------ starting a level

void mainMenuController::showLoadingScreen() {
  SHOW(levelSelectionPanel, false);
  SHOW(loadingPanel, true);
  cancelInvoke("LoadingPanelMessagefunc");  // one rotation at a time
  // The first message comes without delay and the next ones a second apart, until
  // LoadingPanelMessagefunc cancels the repeat itself.
  invokeRepeating("LoadingPanelMessagefunc", 0, 1);
}

// Starts a level picked by its number. Scene 1 is loaded whatever the number is; the choice
// travels in "CurrentLevel", which is therefore written before the load begins.
void mainMenuController::selectedLevelCarrier(int value) {
  showLoadingScreen();
  prefs().setInt("CurrentLevel", value);
  if (InternetStatus()) prefs().setInt("PauseAdCallDB", 1);
  engine().loadSceneAsync(1);
}

// Starts the level that the progress counter of the stored mode points to, in contrast to
// selectedLevelCarrier, which is given a number.
void mainMenuController::playButton() {
  SettingsStore& p = prefs();
  const int mode = p.getInt("Mode");
  const char* counter = mode == 1   ? "levelsCleared"
                        : mode == 3 ? "levelsClearedParking"
                        : mode == 4 ? "levelsClearedDog"
                                    : nullptr;
  if (!counter) {
    // No progress counter names a scene for this mode: stay on the level screen
    // rather than strand the player on a loading screen.
    log::info("play button: mode {} has no level to load", mode);
    return;
  }
  // The counter's value is itself the scene number: a career counter of 7 asks for scene 7. The
  // load is requested before the loading screen is shown, so that a failed one leaves the player
  // on the level grid.
  auto load = engine().loadSceneAsync(p.getInt(counter));
  if (load->failed) return;  // the engine has said why
  showLoadingScreen();
}

// Shows one message per call. A false result means the rotation is over, and the method then ends
// its own repeat.
void mainMenuController::LoadingPanelMessagefunc() {
  if (!flow::showNextLoadingMessage(displayLoadingPanelMessage, loadingPanelMessageCounter,
                                    loadingPanelText.get()))
    cancelInvoke("LoadingPanelMessagefunc");
}

// ---------------------------------------------------- coins, adverts, device

void mainMenuController::RewardCoins() {
  // Without a connection the player gets the notice panel and no advert is asked for.
  if (!InternetStatus()) {
    SHOW(NoInternetPanel, true);
    return;
  }
  // The manager can be null, and then the tap has no effect. No coins are added here.
  if (auto* adverts = menu::advertManager("RewardedAdShowMultiple")) adverts->RewardedAdShowMultiple();
}

// Locks every reward button for kRewardLock seconds, then tells the listeners of onRewardPaid.
// RewardBtnsActivated is the other half and opens the buttons again. Empty entries in Getreward
// are skipped.
void mainMenuController::CallActivateRewardButton() {
  for (auto& b : Getreward)
    if (Button* button = b.get()) button->setInteractable(false);
  // Each reward locks the buttons for the full time, also one that comes
  // while an earlier lock is still running.
  cancelInvoke("RewardBtnsActivated");
  invoke("RewardBtnsActivated", kRewardLock);
  onRewardPaid.invoke();
}

void mainMenuController::RewardBtnsActivated() {
  for (auto& b : Getreward)
    if (Button* button = b.get()) button->setInteractable(true);
}

// Writes the stored amount to all coin labels, making the text once for the whole round. start has
// it repeated, so it also picks up coins changed elsewhere.
void mainMenuController::CheckCoins() {
  const std::string coins = std::to_string(prefs().getInt("coins"));
  for (auto& label : CoinText)
    if (Text* t = label.get()) t->setText(coins);
}

// Changes only the store; the labels follow at the next CheckCoins.
void mainMenuController::IncrementCoins(int value) { addToInt(prefs(), "coins", value); }

bool mainMenuController::InternetStatus() const { return Device::current().internetReachable(); }

void mainMenuController::showbannerhere() {
  log::info("show banner here now");
  if (auto* adverts = menu::advertManager("ShowBanner")) adverts->ShowBanner();
}

void mainMenuController::buttonClick() {
  if (AudioSource* s = buttonClickSource.get())
    s->playOneShot(buttonClickClip);
  else
    flow::reportMissing(*this, "buttonClickSource");
}

void mainMenuController::ExitGame() { Device::current().quit(); }

// ---------------------------------------------------------------------- garage

void mainMenuController::showOnly(std::vector<Ref<GameObject>>& models, int index, const char* field) {
  // Everything is switched off first, so whichever model was visible before needs no tracking. An
  // index outside the array, or an empty entry, therefore leaves no model visible and is logged.
  for (auto& m : models)
    if (GameObject* o = m.get()) o->setActive(false);
  if (index >= 0 && index < static_cast<int>(models.size()) && models[static_cast<size_t>(index)])
    models[static_cast<size_t>(index)]->setActive(true);
  else
    log::error("{}: {} has no entry {}", Component::describe(), field, index);
}

// Pages through the trucks, then brings model, buy button, bars and labels in line with the new
// index. VehicleIndex has to change first, because setTruckProperties also uses it to look up
// ownership.
void mainMenuController::IncrementTruck(int value) {
  if (Trucks.empty()) {
    log::error("{}: Trucks is empty", Component::describe());
    return;
  }
  const int last = static_cast<int>(Trucks.size()) - 1;
  // Paging wraps at both ends: with three trucks, 2 plus 1 gives 3 and becomes 0, while 0 minus 1
  // becomes 2. A larger step past an end also lands on the opposite end and is not counted on from
  // there.
  VehicleIndex += value;
  if (VehicleIndex > last)
    VehicleIndex = 0;
  else if (VehicleIndex < 0)
    VehicleIndex = last;
  showOnly(Trucks, VehicleIndex, "Trucks");
  SHOW(BuyButton, prefs().getInt(ownKey("truk", VehicleIndex)) != 1);
  setTruckProperties(VehicleIndex);
}

void mainMenuController::tweenFill(Ref<Image>& bar, const char* field, float target) {
  Image* image = bar.get();
  if (!image) {
    flow::reportMissing(*this, field);
    return;
  }
  // The getter and setter outlive this call, so they keep a Ref and check it each time. The tween
  // starts from the fill amount the bar has at that moment, so a change in mid-movement does not
  // make it jump.
  Ref<Image> ref(image);
  // A tween on the same bar that starts later replaces this one, so quick
  // paging ends where the last truck shown says.
  tween::to<float>(
      image, "fillAmount", [ref] { return ref ? ref->fillAmount() : 0.0f; },
      [ref](const float& v) {
        if (Image* i = ref.get()) i->setFillAmount(v);
      },
      target, kBarTweenSeconds);
}

// Fills the bars and labels for one truck. value picks the row in kTrucks, but ownership is read
// for VehicleIndex, so the two must agree unless value is 0, which counts as owned anyway.
void mainMenuController::setTruckProperties(int value) {
  // A truck number beyond the table changes nothing, so the bars and labels keep what the previous
  // truck left. Adding a model to Trucks therefore calls for a row in kTrucks as well.
  if (value < 0 || value >= static_cast<int>(std::size(kTrucks))) return;
  const TruckEntry& truck = kTrucks[value];
  tweenFill(SpeedImage, "SpeedImage", truck.speed);
  tweenFill(PowerImage, "PowerImage", truck.power);
  tweenFill(SteerImage, "SteerImage", truck.steer);
  tweenFill(EngineImage, "EngineImage", truck.engine);
  LABEL(textTruckName, truck.name);
  const bool owned = value == 0 || prefs().getInt(ownKey("truk", VehicleIndex)) == 1;
  // Only truck 0 has a null price, and it always counts as owned, so the null never reaches the
  // label.
  LABEL(PriceOfvehicle, owned ? kUnlocked : truck.price);
}

// The purchase shared by trucks and trailers; BuyThisTruck and BuyThisTrailer only supply the key,
// the prices and the widgets. Returns true once the item is paid for. A missing price or too few
// coins returns false before anything is written to the store.
bool mainMenuController::buy(int index, const std::vector<int>& prices, const char* priceField,
                             const std::string& key, Ref<GameObject>& shortPanel, const char* shortField,
                             Ref<Text>& priceLabel, const char* labelField, Ref<GameObject>& buyButton,
                             const char* buttonField) {
  if (index < 0 || index >= static_cast<int>(prices.size())) {
    log::error("{}: {} has no price for entry {}", Component::describe(), priceField, index);
    return false;
  }
  const int price = prices[static_cast<size_t>(index)];
  SettingsStore& p = prefs();
  const int coins = p.getInt("coins");
  // Having exactly the price is enough: 4000 coins buy a 4000 item and leave 0. With 3999 the
  // shortage panel opens instead.
  if (coins < price) {
    flow::setActive(*this, shortPanel, shortField, true);
    return false;
  }
  p.setInt(key, 1);
  flow::setText(*this, priceLabel, labelField, kUnlocked);
  // The price is widened before its sign is changed, because the negative of the lowest int does
  // not fit in an int. With 5000 coins and a price of 4000 the store then holds 1000.
  p.setInt("coins", saturatingAdd(coins, -static_cast<long long>(price)));
  flow::setActive(*this, buyButton, buttonField, false);
  if (AudioSource* s = buttonClickSource.get())
    s->playOneShot(purchaseSound);
  else
    flow::reportMissing(*this, "buttonClickSource");
  // Comes last, so listeners find the ownership key, the reduced coins and the labels already in
  // their new state.
  onPurchase.invoke();
  return true;
}

void mainMenuController::BuyThisTruck() {
  buy(VehicleIndex, TruckPrices, "TruckPrices", ownKey("truk", VehicleIndex), cashPanel, "cashPanel",
      PriceOfvehicle, "PriceOfvehicle", BuyButton, "BuyButton");
}

void mainMenuController::CallTrailerSelection() {
  // The garage makes no ownership test here: the screen layout decides
  // whether a truck that is not owned can be confirmed.
  selectedTruck = VehicleIndex;
  SHOW(TrailerSelectionPanel, true);
  SHOW(TrailerParent, true);
  SHOW(TruckSelectionPanel, false);
  SHOW(TrucksParent, false);
  // TrailerIndex is not reset here, so the screen opens on the trailer that was shown last.
  showOnly(Trailers, TrailerIndex, "Trailers");
  SetTrailerProperties(TrailerIndex);
}

// Pages through the trailers with the same wrap at both ends as IncrementTruck: with three
// trailers, going on from 2 shows 0 and going back from 0 shows 2.
void mainMenuController::IncrementTrailer(int value) {
  if (Trailers.empty()) {
    log::error("{}: Trailers is empty", Component::describe());
    return;
  }
  const int last = static_cast<int>(Trailers.size()) - 1;
  TrailerIndex += value;
  if (TrailerIndex > last)
    TrailerIndex = 0;
  else if (TrailerIndex < 0)
    TrailerIndex = last;
  showOnly(Trailers, TrailerIndex, "Trailers");
  // This is where the buy button can appear. SetTrailerProperties, called next, only ever hides
  // it.
  SHOW(BuyTrailerButton, prefs().getInt(ownKey("trailer", TrailerIndex)) != 1);
  SetTrailerProperties(TrailerIndex);
}

// Writes the price label of one trailer. As in setTruckProperties, value picks the price while
// ownership is read for TrailerIndex, so callers pass TrailerIndex itself. A number beyond
// kTrailerPrices leaves label and button as they are.
void mainMenuController::SetTrailerProperties(int value) {
  if (value < 0 || value >= static_cast<int>(std::size(kTrailerPrices))) return;
  if (value == 0 || prefs().getInt(ownKey("trailer", TrailerIndex)) == 1) {
    LABEL(PriceOfTrailer, kUnlocked);
    SHOW(BuyTrailerButton, false);
  } else {
    LABEL(PriceOfTrailer, kTrailerPrices[value]);
  }
}

void mainMenuController::BuyThisTrailer() {
  // The key is built from the index on show, so it is the visible trailer that is bought. Too few
  // coins open NotEnoughCashPanel, the counterpart of the trucks' cashPanel.
  buy(TrailerIndex, TrailerPrices, "TrailerPrices", ownKey("trailer", TrailerIndex), NotEnoughCashPanel,
      "NotEnoughCashPanel", PriceOfTrailer, "PriceOfTrailer", BuyTrailerButton, "BuyTrailerButton");
}

// Ends the garage steps: saves both choices and opens the level screen, whose career grid
// modebutton has already prepared. selectedTruck must have been set by CallTrailerSelection before
// this; the trailer is taken straight from TrailerIndex.
void mainMenuController::selectTruckandTrailer() {
  SettingsStore& p = prefs();
  p.setInt("SelectedTruck", selectedTruck);
  p.setInt("SelectedTrailer", TrailerIndex);
  SHOW(TrailerSelectionPanel, false);
  SHOW(levelSelectionPanel, true);
  // Runs after the level screen is shown, so the player sees the bar travel to the career
  // progress.
  playLevelsSliderAnimation(p.getInt("levelsCleared"), kCareerLevels, CareerSlider.get());
}

}  // namespace at
