/*
 * Runs one driving level from its opening to its end panel, with currentState as the gate that
 * decides what the clock, the pause and the control choice may do. awake() and start() load the
 * saved settings and start two timers: one ends the opening through SkipPressed(), the other ticks
 * displayTime() once a second. Play ends in gameOver() or in LevelClear() followed by
 * ClearLevel(), and the button handlers then load the next scene. The flags ending_, clearing_ and
 * cleared_ keep these endings from being paused over, turned into a failure or paid twice.
 * Settings, coins and progress pass between scenes through the saved preferences.
 */
#include "core/GameControllerNEW.h"

#include <cmath>
#include <cstdlib>

#include "ads/AdsCallerManager.h"
#include "core/flow/LoadingMessages.h"
#include "core/flow/SceneLoading.h"
#include "machines/CraneControls.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Provider.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/MobileInputButtons.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "shared/SavedKeys.h"

namespace at {

// awake() points instance at the newest controller. playerRef is only read in this code, with a
// null check at each use, so a scene without a player vehicle still runs.
Ref<GameControllerNEW> GameControllerNEW::instance;
Ref<GameObject> GameControllerNEW::playerRef;

AT_REGISTER(GameControllerNEW)

void GameControllerNEW::describe(Type<GameControllerNEW>& t) {
  using G = GameControllerNEW;
  // The strings given to invoke(), invokeRepeating() and isInvoking() further down match op names
  // in this table, so a rename has to change both. The op "missionType" is bound to
  // missionTypeName(), which gives text rather than the optional enum.
  t.field("instance", &G::instance)
      .field("playerRef", &G::playerRef)
      .field("currentState", &G::currentState)
      .field("impulse", &G::impulse)
      .field("Explosion", &G::Explosion)
      .field("CashParticles", &G::CashParticles)
      .field("Minimap", &G::Minimap)
      .field("levelFinished", &G::levelFinished)
      .field("freeRoam", &G::freeRoam)
      .field("selectedControlimage", &G::selectedControlimage)
      .field("_skipTimer", &G::_skipTimer)
      .field("AnalyticsLevelNo", &G::AnalyticsLevelNo)
      .field("ParkingSign", &G::ParkingSign)
      .field("controlDialogue", &G::controlDialogue)
      .field("carcontrols", &G::carcontrols)
      .field("pauseDialogue", &G::pauseDialogue)
      .field("levelClearDialogue", &G::levelClearDialogue)
      .field("gameOverDialogue", &G::gameOverDialogue)
      .field("loadingScreen", &G::loadingScreen)
      .field("InstructionsPanel", &G::InstructionsPanel)
      .field("GamePlayPanel", &G::GamePlayPanel)
      .field("gameTime", &G::gameTime)
      .field("levelClearTime", &G::levelClearTime)
      .field("gameOverTime", &G::gameOverTime)
      .field("levelClearScore", &G::levelClearScore)
      .field("gameOverScore", &G::gameOverScore)
      .field("imageToFill", &G::imageToFill)
      .field("MusicPercent", &G::MusicPercent)
      .field("SoundPercent", &G::SoundPercent)
      .field("selectInstructionText", &G::selectInstructionText)
      .field("presentLevelTimer", &G::presentLevelTimer)
      .field("mins", &G::mins)
      .field("secs", &G::secs)
      .field("vehicleController", &G::vehicleController)
      .field("drivingCamera", &G::drivingCamera)
      .field("soundSlider", &G::soundSlider)
      .field("musicSlider", &G::musicSlider)
      .field("load", &G::load)
      .field("EnvironmentToLoad", &G::EnvironmentToLoad)
      .sceneName()
      .field("loadingPaneltext", &G::loadingPaneltext)
      .field("startLevelMessage", &G::startLevelMessage)
      .field("nextLevelMessage", &G::nextLevelMessage)
      .field("loadingPanelMessageCounter", &G::loadingPanelMessageCounter)
      .field("soundOnOff", &G::soundOnOff)
      .field("musicOnOff", &G::musicOnOff)
      .field("musicSource", &G::musicSource)
      .field("buttonClickSource", &G::buttonClickSource)
      .field("buttonClikSound", &G::buttonClikSound)
      .field("currentLevelText", &G::currentLevelText)
      .field("collisionChances", &G::collisionChances)
      .field("truckCollisionFill", &G::truckCollisionFill)
      .field("hitsRemainingText", &G::hitsRemainingText)
      .field("callLevelClearTimer", &G::callLevelClearTimer)
      .field("mobileInputSystem", &G::mobileInputSystem)
      .field("FinalCamera", &G::FinalCamera)
      .field("InitialCamera", &G::InitialCamera)
      .field("Braincamera", &G::Braincamera)
      .field("FinalCutScene", &G::FinalCutScene)
      .field("Hits", &G::Hits)
      .field("HitsText", &G::HitsText)
      .field("HitsAnim", &G::HitsAnim)
      .field("rateUsLink", &G::rateUsLink)
      .field("objectiveText", &G::objectiveText)
      .field("currentObjective", &G::currentObjective)
      .field("levelClearReward", &G::levelClearReward)
      .field("onOpeningEnd", &G::onOpeningEnd)
      .op("showObjective", &G::showObjective)
      .op("setOpeningTime", &G::setOpeningTime)
      .field("progressKey", &G::progressKey)
      .field("levelNumber", &G::levelNumber)
      .range(0, 100000)
      .field("nextLevelScene", &G::nextLevelScene)
      .sceneName()
      .field("progressCountsClears", &G::progressCountsClears)
      .op("LevelClear", &G::LevelClear)
      .op("ClearLevel", &G::ClearLevel)
      .op("gameOver", &G::gameOver)
      .op("gamePaused", &G::gamePaused)
      .op("gamePausedOptions", &G::gamePausedOptions)
      .op("gameOverOptions", &G::gameOverOptions)
      .op("LevelClearOptions", &G::LevelClearOptions)
      .op("checkSoundAndMusic", &G::checkSoundAndMusic)
      .op("ChangePercentValue", &G::ChangePercentValue)
      .op("controlSelectionFunction", &G::controlSelectionFunction)
      .op("controlSelectionOpt", &G::controlSelectionOpt)
      .op("switchControls", &G::switchControls)
      .op("switchToPlayMode", &G::switchToPlayMode)
      .op("SkipPressed", &G::SkipPressed)
      .op("disableInstructionPanel", &G::disableInstructionPanel)
      .op("HardApplyGameplaystate", &G::HardApplyGameplaystate)
      .op("ToggleEngine", &G::ToggleEngine)
      .op("toggleEngineOff", &G::toggleEngineOff)
      .op("FrontLights_toggle", &G::FrontLights_toggle)
      .op("ControlsDeActive", &G::ControlsDeActive)
      .op("ParkingCollided", &G::ParkingCollided)
      .op("rateUs", &G::rateUs)
      .op("displayTime", &G::displayTime)
      .op("turnoffmusic", &G::turnoffmusic)
      .op("ShowInterestialAd", &G::ShowInterestialAd)
      .op("showbannerhere", &G::showbannerhere)
      .op("loadAsync", &G::loadAsync)
      .op("InternetStatus", &G::InternetStatus)
      .op("playClickSound", &G::playClickSound)
      .op("LoadingPanelMessagefunc", &G::LoadingPanelMessagefunc)
      .op("missionType", &G::missionTypeName);
}

namespace {

SettingsStore& prefs() { return engine().prefs(); }

// An unset reference is skipped, so a scene may leave out panels it does not use and callers need
// no checks of their own.
void show(const Ref<GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}

void setText(const Ref<Text>& label, const std::string& s) {
  if (auto* t = label.get()) t->setText(s);
}

// Two digits at least, as "00" formats a whole number (a sign comes first).
std::string twoDigits(float v) {
  // Rounds to the nearest whole number, so a caller that wants whole units cut off must truncate
  // first. The sign is written apart from the padding: 7 gives "07", -5 gives "-05" and 125 stays
  // "125".
  long n = std::lround(v);
  return fmt::format("{}{:02}", n < 0 ? "-" : "", std::labs(n));
}

}  // namespace

std::string GameControllerNEW::formatTime(float minutes, float seconds) {
  return twoDigits(minutes) + ":" + twoDigits(seconds);
}

int GameControllerNEW::sceneNumber() const { return flow::sceneNumberOf(*this); }

// This volume acts on the listener, while setMusicVolume() acts on the music source alone.
// gameOver() relies on the difference to silence the game and keep the music.
void GameControllerNEW::setMasterVolume(float v) { AudioListener::setVolume(v); }
void GameControllerNEW::setTimeScale(float s) { Time::setTimeScale(s); }
void GameControllerNEW::setMusicVolume(float v) {
  if (auto* m = musicSource.get()) m->setVolume(v);
}

// Callers compare the result directly with a mission type. An empty optional equals none of them,
// so a level without missions takes no crane branch.
std::optional<MissionType> GameControllerNEW::missionType() const {
  if (const MissionSource* missions = provided<MissionSource>(engine()))
    return missions->currentMissionType();
  // Only a career level (numbered 0: it plays "CurrentLevel") is a transport
  // mission; the other modes' levels have no mission controller on purpose.
  // Pause, resume and game over all ask, so a missing one is said once.
  if (levelNumber == 0 && !toldNoMissions_) {
    toldNoMissions_ = true;
    log::info("{}: there is no mission controller in this scene", describe());
  }
  return std::nullopt;
}

// Gives an empty string when the scene has no mission controller.
std::string GameControllerNEW::missionTypeName() const {
  const auto type = missionType();
  return type ? atEnumInfo(*type).nameOf(static_cast<long long>(*type)) : std::string();
}

// `which` serves only the log line; a null crane is reported and otherwise ignored.
void GameControllerNEW::setCraneCanvas(CraneControls* crane, const char* which, bool shown) {
  if (crane)
    crane->showControls(shown);
  else
    log::info("{}: there is no {} in this scene", describe(), which);
}

void GameControllerNEW::setMobileCraneCanvas(bool shown) {
  setCraneCanvas(provided<MobileCraneControls>(engine()), "mobile crane", shown);
}

void GameControllerNEW::setPortCraneCanvas(bool shown) {
  setCraneCanvas(provided<PortCraneControls>(engine()), "port crane", shown);
}

// ---- lifecycle ----

void GameControllerNEW::awake() {
  instance.reset(this);
  // Saved anew by each level as it wakes, so the preference holds the scene number of the level
  // last entered.
  prefs().setInt(keys::CurrentLevelIndex, sceneNumber());
  // Additive loading keeps this scene, and with it this controller, while the environment joins
  // it.
  if (load) engine().loadSceneAdditive(EnvironmentToLoad);
  show(loadingScreen, true);
  startSequence(LoadingPanelMessagefunc(startLevelMessage), "LoadingPanelMessagefunc");
  // Replaces whatever the field held with the source on this same object. It may come out null,
  // which is why later uses of musicSource check it.
  musicSource.reset(getComponent<AudioSource>());
  if (auto* m = musicSource.get())
    m->setLoop(true);
  else
    log::info("GameControllerNEW on {} has no audio source for the music", gameObject().path());
}

void GameControllerNEW::start() {
  // Arms the timed end of the opening. A mission that calls setOpeningTime() later moves this
  // timer.
  invoke("SkipPressed", _skipTimer);
  setTimeScale(1);
  setMasterVolume(prefs().getFloat(keys::sound));
  // Must be set before the control scheme is applied: that call ends in switchToPlayMode(), which
  // leaves this state alone and so keeps the opening running.
  currentState = GameState::isObjective;
  // Applies the saved scheme again. A stored value outside 1 to 3 changes nothing.
  controlSelectionOpt(prefs().getInt(keys::Controls));
  levelFinished = false;
  // Ticks from the start, but displayTime() ignores ticks outside isGamePlay, so the opening costs
  // no level time.
  invokeRepeating("displayTime", 0, 1);
  Device::current().setKeepScreenAwake(true);
  if (auto* m = musicSource.get()) m->setLoop(true);
  prefs().setInt(keys::secondtime, 1);
  mobileInputSystem.reset(engine().findObjectOfType<MobileInputButtons>());
  float music = prefs().getFloat(keys::music);
  if (auto* s = musicSlider.get()) s->setValue(music);
  if (auto* s = soundSlider.get()) s->setValue(prefs().getFloat(keys::sound));
  // The stored music volume holds from the first frame, whether or not the
  // slider's change handler is wired to the pause panel.
  setMusicVolume(music);
  // Reads the sliders, so it has to follow the two setValue() calls above.
  ChangePercentValue();
  setText(currentLevelText, "Level :" + std::to_string(playedLevel()));
  // Reachability is checked once, now; the banner itself follows a second later.
  if (InternetStatus()) invoke("showbannerhere", 1);
}

// The clock label is redrawn here each frame, though the time behind it changes only in
// displayTime().
void GameControllerNEW::update() {
  refreshClock();
  if (backKeyPressed() && mayPause()) gamePaused();
}

void GameControllerNEW::refreshClock() {
  // Free roam has no time limit to show, so the label, mins and secs keep their values.
  if (freeRoam) return;
  // Both parts are cut to whole numbers because formatTime() rounds: 119.9 seconds is 1.998
  // minutes and would otherwise show as 02. With 125 seconds left, mins is 2 and secs is 5, shown
  // as "02:05".
  mins = std::trunc(presentLevelTimer / 60.0f);
  secs = std::trunc(std::fmod(presentLevelTimer, 60.0f));
  setText(gameTime, formatTime(mins, secs));
}

// Works on either side of start(): before it, the stored value is what start() arms; after it, a
// timer still pending is replaced.
void GameControllerNEW::setOpeningTime(float seconds) {
  _skipTimer = seconds;
  // Already counting (this controller started first): count from now instead.
  if (isInvoking("SkipPressed")) {
    cancelInvoke("SkipPressed");
    invoke("SkipPressed", seconds);
  }
}

// The text is kept in currentObjective even when the scene has no label for it.
void GameControllerNEW::showObjective(const std::string& objective) {
  currentObjective = objective;
  setText(objectiveText, objective);
}

bool GameControllerNEW::backKeyPressed() const {
  // The interface's back key (Escape, the pad's B or Start) when no panel or
  // button of the interface took it.
  if (const auto* events = engine().service<EventSystem>()) return events->backPressed();
  // Without an event system there is no interface to take the key first, so the raw key decides.
  return input().isKeyDown("escape");
}

bool GameControllerNEW::mayPause() const {
  // Never over an end panel, nor once the level is ending: the pause would
  // open under the panel and its resume would restart the clock behind it.
  if (ending_) return false;
  // activeInHierarchy() also looks at the parents, so a panel switched on under a hidden parent
  // does not block the pause.
  for (const Ref<GameObject>* panel : {&pauseDialogue, &levelClearDialogue, &gameOverDialogue})
    if (GameObject* p = panel->get(); p && p->activeInHierarchy()) return false;
  // The opening pauses too, so that it can be stopped and read.
  return currentState == GameState::isGamePlay || currentState == GameState::isObjective ||
         currentState == GameState::readingInstrucion;
}

// ---- countdown ----

void GameControllerNEW::displayTime() {
  // Time stands still during the opening, the instructions and the choice of controls.
  if (currentState != GameState::isGamePlay) return;
  // Once the goal is reached (the parking done, a finish line crossed) or the
  // level is ending, the clock runs on to the panel but cannot fail the
  // level: a clear must not turn into a failure in the seconds before its
  // panel comes up.
  const bool done = levelFinished || clearing_;
  // Stops the running-on clock before it could drop below zero.
  if (done && presentLevelTimer < 1) return;
  presentLevelTimer -= 1;
  // Starting from 3, the ticks leave 2, 1 and 0, and the third ends the level. Starting from 2.5
  // they leave 1.5 and 0.5, and the second ends it, with the clock already showing 00:00.
  if (presentLevelTimer < 1 && !done) gameOver();
}

// ---- pause ----

void GameControllerNEW::gamePaused() {
  // Does not ask mayPause() itself; update() does so before calling it for the back key.
  show(pauseDialogue, true);
  playClickSound();
  show(Minimap, false);
  for (auto& mark : selectedControlimage) show(mark, false);
  // The crane controls are hidden while the pause panel is up; gamePausedOptions(0) brings them
  // back.
  const auto type = missionType();
  if (type == MissionType::MobileCrane) setMobileCraneCanvas(false);
  if (type == MissionType::Craneloading) setPortCraneCanvas(false);
  // The saved scheme counts from 1 and the list from 0, so scheme 2 lights entry 1. The range
  // check covers an unset choice and a short list.
  int controls = prefs().getInt(keys::Controls);
  if (controls >= 1 && controls <= static_cast<int>(selectedControlimage.size()))
    show(selectedControlimage[static_cast<size_t>(controls - 1)], true);
  setMasterVolume(prefs().getFloat(keys::sound));
  setTimeScale(0);
}

// Option 0 resumes, 1 restarts this scene and 2 leaves for scene 2. Options 3 and 4 store the
// music and sound sliders and leave the pause in place; other values do nothing.
void GameControllerNEW::gamePausedOptions(int option) {
  switch (option) {
    case 0: {
      setTimeScale(1);
      setMasterVolume(prefs().getFloat(keys::sound));
      show(pauseDialogue, false);
      show(Minimap, true);
      const auto type = missionType();
      // The mobile crane's panel comes back only once the crane is parked.
      if (type == MissionType::MobileCrane && levelFinished) setMobileCraneCanvas(true);
      if (type == MissionType::Craneloading) setPortCraneCanvas(true);
      playClickSound();
      break;
    }
    case 1:
      // gamePaused() left the time scale at 0, so it is put back before the scene is loaded.
      setTimeScale(1);
      show(loadingScreen, true);
      playClickSound();
      setMasterVolume(prefs().getFloat(keys::sound));
      engine().loadScene(sceneNumber());
      break;
    case 2:
      setTimeScale(1);
      setMasterVolume(prefs().getFloat(keys::sound));
      playClickSound();
      engine().loadScene(2);
      break;
    case 3: {
      // The slider's value takes effect at once and is also saved, which is how start() finds it
      // in the next level.
      float v = musicSlider ? musicSlider->value() : 0.0f;
      setMusicVolume(v);
      prefs().setFloat(keys::music, v);
      break;
    }
    case 4: {
      float v = soundSlider ? soundSlider->value() : 0.0f;
      setMasterVolume(v);
      prefs().setFloat(keys::sound, v);
      break;
    }
    default:
      break;
  }
}

void GameControllerNEW::ChangePercentValue() {
  auto percent = [](const Ref<Slider>& s) {
    float v = s ? s->value() : 0.0f;
    // Rounds rather than cuts: 0.756 shows as "76%", not "75%". A missing slider shows as "0%".
    return std::to_string(static_cast<long>(std::nearbyint(v * 100.0f))) + "%";
  };
  setText(MusicPercent, percent(musicSlider));
  setText(SoundPercent, percent(soundSlider));
}

// Codes 0 and 1 switch the music off and on, 2 and 3 the overall sound. Each change is applied,
// saved and shown by the marks; the sliders are not moved.
void GameControllerNEW::checkSoundAndMusic(int i) {
  // Entry 0 of the pair is the "off" mark and entry 1 the "on" mark, so exactly one shows when
  // both are assigned. A shorter list is allowed.
  auto marks = [](std::vector<Ref<GameObject>>& pair, bool on) {
    if (pair.size() > 0) show(pair[0], !on);
    if (pair.size() > 1) show(pair[1], on);
  };
  switch (i) {
    case 0:
      setMusicVolume(0);
      prefs().setFloat(keys::music, 0.0f);
      marks(musicOnOff, false);
      break;
    case 1:
      setMusicVolume(1.0f);
      prefs().setFloat(keys::music, 1.0f);
      marks(musicOnOff, true);
      break;
    case 2:
      setMasterVolume(0);
      prefs().setFloat(keys::sound, 0.0f);
      marks(soundOnOff, false);
      break;
    case 3:
      setMasterVolume(1.0f);
      prefs().setFloat(keys::sound, 1.0f);
      marks(soundOnOff, true);
      break;
    default:
      break;
  }
}

// ---- control scheme ----

void GameControllerNEW::controlSelectionOpt(int ControlOpt) {
  // An invalid choice returns before anything is saved, so the previous scheme stays in force.
  if (ControlOpt < 1 || ControlOpt > 3) return;
  // Saved first because switchControls() takes the scheme from the preferences, not from an
  // argument.
  prefs().setInt(keys::Controls, ControlOpt);
  for (auto& mark : selectedControlimage) show(mark, false);
  if (ControlOpt <= static_cast<int>(selectedControlimage.size()))
    show(selectedControlimage[static_cast<size_t>(ControlOpt - 1)], true);
  switchControls();
}

void GameControllerNEW::switchControls() {
  // The scheme is written to the engine's vehicle settings rather than to one vehicle.
  auto& settings = VehicleSettingsData::of(engine());
  switch (prefs().getInt(keys::Controls)) {
    case 1:
      settings.mobileControlScheme = MobileControlScheme::SteeringWheel;
      break;
    case 2:
      settings.mobileControlScheme = MobileControlScheme::TouchScreen;
      break;
    case 3:
      settings.mobileControlScheme = MobileControlScheme::Gyro;
      break;
    default:
      break;
  }
  switchToPlayMode();
}

void GameControllerNEW::switchToPlayMode() {
  // start() also comes through here while the objective is showing; without this check it would
  // cut the opening short and let the clock run.
  if (currentState != GameState::isControlSelection) return;
  show(controlDialogue, false);
  currentState = GameState::isGamePlay;
}

void GameControllerNEW::controlSelectionFunction() {
  // The old state is needed below to tell the opening from later play, and the next line
  // overwrites it.
  GameState was = currentState;
  currentState = GameState::isControlSelection;
  // In scene 1's opening the dialogue stays up until a choice reaches switchToPlayMode().
  // Elsewhere play returns by itself after 2.2 seconds. Until then the clock stands still and
  // mayPause() refuses.
  if (was == GameState::isObjective && sceneNumber() == 1)
    show(controlDialogue, true);
  else
    invoke("switchToPlayMode", 2.2);
}

void GameControllerNEW::ControlsDeActive() {
  // Found by start(), so before that, or in a scene without touch buttons, there is nothing to
  // hide.
  auto* buttons = mobileInputSystem.get();
  if (!buttons) return;
  buttons->setEnabled(false);
  // This key holds text and is separate from keys::Controls, which holds the scheme's number.
  if (prefs().getString(keys::Control) == "Steering") buttons->hideSteeringWheel();
}

// ---- opening ----

void GameControllerNEW::SkipPressed() {
  // The opening ends once: after an early skip (a mission's skip button) the
  // timed one must not end a later instruction or restart play under it.
  cancelInvoke("SkipPressed");
  // Crane loading is worked from the port crane, so this branch also switches off the driving
  // camera and shows the crane's controls.
  if (missionType() == MissionType::Craneloading) {
    currentState = GameState::isGamePlay;
    show(GamePlayPanel, true);
    // Hides the panel's second child, so the order of its children matters; the count check covers
    // a panel with fewer.
    if (auto* panel = GamePlayPanel.get(); panel && panel->transform().childCount() > 1)
      panel->transform().child(1)->gameObject().setActive(false);
    show(InitialCamera, false);
    disableInstructionPanel();
    if (auto* cam = drivingCamera.get()) cam->gameObject().setActive(false);
    setPortCraneCanvas(true);
    onOpeningEnd.invoke();
    return;
  }
  disableInstructionPanel();
  show(GamePlayPanel, true);
  show(InitialCamera, false);
  currentState = GameState::isGamePlay;
  log::info("Skip Pressed");
  // Listeners are called last, when the state is already isGamePlay and the player can steer.
  onOpeningEnd.invoke();
}

// Can also be called as an op by itself, so it hands control to the vehicle and sets the play
// state without relying on SkipPressed().
void GameControllerNEW::disableInstructionPanel() {
  show(InstructionsPanel, false);
  if (auto* player = playerRef.get())
    if (auto* vc = player->getComponent<VehicleController>()) vc->setCanControl(true);
  currentState = GameState::isGamePlay;
}

// Unlike switchToPlayMode(), this sets the play state from whatever state the level is in.
void GameControllerNEW::HardApplyGameplaystate() { currentState = GameState::isGamePlay; }

// ---- vehicle buttons ----

void GameControllerNEW::ToggleEngine() {
  if (currentState != GameState::isWaitForStart) return;
  // Starting uses the assigned vehicleController field, while toggleEngineOff() looks the
  // controller up on the player object.
  if (auto* vc = vehicleController.get()) vc->startEngineDelayed();
}

void GameControllerNEW::toggleEngineOff() {
  if (currentState != GameState::isGamePlay) return;
  auto* player = playerRef.get();
  auto* vc = player ? player->getComponent<VehicleController>() : nullptr;
  if (!vc) {
    log::info("toggleEngineOff: the player object has no vehicle controller");
    return;
  }
  vc->stopEngine();
}

void GameControllerNEW::FrontLights_toggle() {
  auto* player = playerRef.get();
  if (!player) {
    log::info("FrontLights_toggle: no player vehicle");
    return;
  }
  auto* lights = player->getComponentInChildren<LightController>(true);
  if (!lights) {
    log::info("FrontLights_toggle: {} has no LightController", player->path());
    return;
  }
  lights->frontLightsToggle();
}

// ---- failure ----

void GameControllerNEW::gameOver() {
  // Set first, so that mayPause() refuses the pause from here on.
  ending_ = true;
  show(gameOverDialogue, true);
  // Silences what goes through the listener; the next line exempts the music.
  setMasterVolume(0);
  if (auto* m = musicSource.get()) m->setIgnoreListenerVolume(true);  // the music plays on
  setText(gameOverScore, std::to_string(prefs().getInt(keys::coins)));
  // The tick that ends the level comes after this frame's clock: the panel
  // shows the time as it is now (00:00 when the time ran out), not a second old.
  refreshClock();
  setText(gameOverTime, gameTime ? gameTime->text : std::string());
  setTimeScale(0);
  const auto type = missionType();
  if (type == MissionType::MobileCrane) setMobileCraneCanvas(false);
  if (type == MissionType::Craneloading) setPortCraneCanvas(false);
}

void GameControllerNEW::gameOverOptions(int option1) {
  // Levels 19, 20 and 21 leave the saved failure flag untouched; the others set it whether the
  // player retries or leaves.
  if (AnalyticsLevelNo != 19 && AnalyticsLevelNo != 20 && AnalyticsLevelNo != 21)
    prefs().setInt(keys::LvlFailedAdCallDB, 1);
  playClickSound();
  if (option1 == 1) {
    engine().loadScene(2);
  } else if (option1 == 0) {
    show(loadingScreen, true);
    // The time scale and master volume are still 0 from gameOver(); start() of the reloaded level
    // restores both.
    engine().loadScene(sceneNumber());
  }
}

// ---- success ----

void GameControllerNEW::LevelClear() {
  // Two goals reached at once (or a goal and a stray event) clear the level
  // once: the second call would start the final view and the pay again.
  if (clearing_) {
    log::info("{}: the level is already clearing", Component::describe());
    return;
  }
  ending_ = true;
  // Tells displayTime() that the goal is reached, so the clock can no longer fail the level during
  // the final view.
  clearing_ = true;
  if (auto* cam = drivingCamera.get()) cam->gameObject().setActive(false);
  show(FinalCamera, true);
  // The delay gives the final camera its time on screen before the panel opens and the clear is
  // paid.
  invoke("ClearLevel", callLevelClearTimer);
}

void GameControllerNEW::ClearLevel() {
  // One clear pays once and opens the next level once.
  if (cleared_) {
    log::info("{}: the level is already cleared", Component::describe());
    return;
  }
  cleared_ = true;
  // Set again here because this op can be called directly, without LevelClear() before it.
  ending_ = true;
  levelFinished = true;
  show(levelClearDialogue, true);
  setTimeScale(0);
  invoke("turnoffmusic", 2.5);
  setText(levelClearTime, gameTime ? gameTime->text : std::string());
  auto& p = prefs();
  // Paid before the balance is read for the panel. The amount is repeated in the "+500" text
  // below, so change both together.
  addToInt(p, keys::coins, 500);
  setText(levelClearScore, std::to_string(p.getInt(keys::coins)));
  // What this clear earned, beside the balance.
  setText(levelClearReward, "+500");
  // Replaying an older level pays, but unlocks nothing.
  if (progressKey.empty()) {
    log::error("{}: progressKey is empty; the level's grid does not open further", Component::describe());
  } else if (playedLevel() >= p.getInt(progressKey) + (progressCountsClears ? 1LL : 0LL)) {
    addToInt(p, progressKey, 1);
  }
  // Requested while the panel is up, ahead of the buttons that show it; ShowInterestialAd() uses
  // the same threshold.
  if (p.getInt(keys::levelsCleared) > 3) {
    if (auto* ads = AdsCallerManager::Instance())
      ads->RequestInterstitial();
    else
      log::info("no advert manager: no interstitial requested");
  }
}

// Despite its name this raises the master volume to full and frees the music from the listener's
// volume; it stops nothing.
void GameControllerNEW::turnoffmusic() {
  setMasterVolume(1.0f);
  if (auto* m = musicSource.get()) m->setIgnoreListenerVolume(true);
}

// Option 2 leaves for scene 2, 1 replays this scene and 0 goes on to the next level. Each asks for
// the advert before its scene load begins.
void GameControllerNEW::LevelClearOptions(int option2) {
  playClickSound();
  switch (option2) {
    case 2:
      ShowInterestialAd();
      startSequence(loadAsync(2), "loadAsync");  // it puts up the loading screen
      break;
    case 1:
      show(loadingScreen, true);
      ShowInterestialAd();
      startSequence(LoadingPanelMessagefunc(startLevelMessage), "LoadingPanelMessagefunc");
      engine().loadScene(sceneNumber());
      break;
    case 0:
      show(loadingScreen, true);
      ShowInterestialAd();
      startSequence(LoadingPanelMessagefunc(nextLevelMessage), "LoadingPanelMessagefunc");
      loadNextLevel();
      break;
    default:
      break;
  }
}

// A levelNumber above 0 belongs to a level with its own number; 0 means a career level, whose
// number is in the preferences.
int GameControllerNEW::playedLevel() const {
  return levelNumber > 0 ? levelNumber : prefs().getInt(keys::CurrentLevel);
}

void GameControllerNEW::loadNextLevel() {
  auto& p = prefs();
  if (!nextLevelScene.empty()) {
    // A level of another grid names its successor (or the menu after its last).
    engine().loadScene(nextLevelScene);
    return;
  }
  // At 13 the saved level becomes 14 and scene 1 is loaded; at 14 the number stays and scene 2 is
  // loaded.
  if (p.getInt(keys::CurrentLevel) > 13) {
    engine().loadScene(2);  // the last career level leads home
  } else {
    // Saved before the load, because the career scene reads its level number from this preference.
    p.setInt(keys::CurrentLevel, p.getInt(keys::CurrentLevel) + 1);
    engine().loadScene(1);
  }
}

// ---- adverts ----

bool GameControllerNEW::InternetStatus() const { return Device::current().internetReachable(); }

void GameControllerNEW::ShowInterestialAd() {
  // Adverts begin with the fourth cleared level and need a connection; otherwise this returns
  // without a log line.
  if (!InternetStatus() || prefs().getInt(keys::levelsCleared) <= 3) return;
  if (auto* ads = AdsCallerManager::Instance())
    ads->ShowInterStitialAd();
  else
    log::info("no advert manager: no interstitial shown");
}

void GameControllerNEW::showbannerhere() {
  log::info("show banner here now");
  if (auto* ads = AdsCallerManager::Instance())
    ads->ShowBanner();
  else
    log::info("no advert manager: no banner shown");
}

// ---- barrier hits ----

void GameControllerNEW::ParkingCollided() {
  // Hits is the number of knocks still allowed: from 5, five collisions bring it to 0 and the
  // sixth ends the level.
  if (Hits <= 0) {
    gameOver();
    return;
  }
  Hits -= 1;
  setText(HitsText, std::to_string(Hits) + "/5");
  if (auto* anim = HitsAnim.get()) anim->restart();
}

// ---- the rest ----

void GameControllerNEW::rateUs(int i) {
  if (i != 0) return;
  if (rateUsLink.empty())
    log::info("rateUs: no rating link is configured");
  else
    Device::current().openURL(rateUsLink);
  // Recorded even when no link is configured, but only for answer 0.
  prefs().setInt(keys::rateUs, 1);
}

void GameControllerNEW::playClickSound() {
  if (auto* s = buttonClickSource.get()) s->playOneShot(buttonClikSound);
}

// Only builds the task; the caller hands it to startSequence() to run it.
Task GameControllerNEW::loadAsync(int sceneIndex) {
  return flow::loadBehindLoadingScreen(*this, sceneIndex, loadingScreen, imageToFill, true);
}

// The list is taken by value and moved on, so the message fields passed by callers stay whole for
// a later call.
Task GameControllerNEW::LoadingPanelMessagefunc(std::vector<std::string> messageArray) {
  return flow::loadingMessageSequence(std::move(messageArray), loadingPaneltext, loadingPanelMessageCounter);
}

}  // namespace at
