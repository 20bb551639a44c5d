/*
 * Runs one dog level from loading to leaving it. awake sets up the environment, loading messages
 * and audio switches, and start sets the clock and the timed intro skip going. Pause, fail and
 * clear each show a dialogue, stop time and mute all but the music; the matching options method
 * then carries out the player's choice. No separate state is kept: whether a dialogue is shown is
 * itself the state that update reads. The settings store carries the audio switches, the skip flag
 * and the clear count from scene to scene.
 */
#include "modes/dog/GameManager.h"

#include "core/flow/LoadingMessages.h"
#include "core/flow/SceneLoading.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "shared/SavedKeys.h"

namespace at {

AT_REGISTER(GameManager)

void GameManager::describe(Type<GameManager>& t) {
  using G = GameManager;
  t.field("isCutscene", &G::isCutscene)
      .field("CutsceneInstTime", &G::CutsceneInstTime)
      .field("InstructionPanel", &G::InstructionPanel)
      .field("_skip", &G::_skip)
      .field("_skipTimer", &G::_skipTimer)
      .field("touchControlsRig", &G::touchControlsRig)
      .field("pauseDialogue", &G::pauseDialogue)
      .field("levelClearDialogue", &G::levelClearDialogue)
      .field("gameOverDialogue", &G::gameOverDialogue)
      .field("loadingScreen", &G::loadingScreen)
      .field("load", &G::load)
      .field("EnvironmentToLoad", &G::EnvironmentToLoad)
      .field("imageToFill", &G::imageToFill)
      .field("loadingPaneltext", &G::loadingPaneltext)
      .field("startLevelMessage", &G::startLevelMessage)
      .field("nextLevelMessage", &G::nextLevelMessage)
      .field("loadingPanelMessageCounter", &G::loadingPanelMessageCounter)
      .field("soundOnOff", &G::soundOnOff)
      .field("musicOnOff", &G::musicOnOff)
      .field("musicSource", &G::musicSource)
      .field("buttonClickSource", &G::buttonClickSource)
      .field("buttonClikSound", &G::buttonClikSound)
      .field("barkingSound", &G::barkingSound)
      .field("callLevelClearTimer", &G::callLevelClearTimer)
      .op("LevelClear", &G::LevelClear)
      .op("ClearLevel", &G::ClearLevel)
      .op("LevelClearOptions", &G::LevelClearOptions)
      .op("gameOver", &G::gameOver)
      .op("gameOverOptions", &G::gameOverOptions)
      .op("gamePaused", &G::gamePaused)
      .op("gamePausedOptions", &G::gamePausedOptions)
      .op("checkSoundAndMusic", &G::checkSoundAndMusic)
      .op("LoadingPanelMessagefunc", &G::LoadingPanelMessagefunc)
      .op("loadAsync", &G::loadAsync)
      .op("InstPanelON", &G::InstPanelON)
      .op("SkipPressedPlayerPref", &G::SkipPressedPlayerPref)
      .op("SkipPressed", &G::SkipPressed)
      .op("playBarkingSound", &G::playBarkingSound)
      .op("playClickSound", &G::playClickSound)
      .op("InternetStatus", &G::InternetStatus)
      .op("sceneNumber", &G::sceneNumber);
}

namespace {

SettingsStore& prefs() { return engine().prefs(); }

bool shown(const Ref<GameObject>& o) {
  const GameObject* g = o.get();
  return g && g->activeInHierarchy();
}

// Entry 0 of an icon pair is the off icon, entry 1 the on icon.
void showIcons(const std::vector<Ref<GameObject>>& pair, bool on) {
  // The size checks let a scene supply an empty or one-entry list; the missing icon is simply not
  // switched.
  if (pair.size() > 0) setActiveIfSet(pair[0], !on);
  if (pair.size() > 1) setActiveIfSet(pair[1], on);
}

}  // namespace

int GameManager::sceneNumber() const { return flow::sceneNumberOf(*this); }

// The listener's volume silences everything at once, so the music source has to be told to ignore
// it. The music's own volume is left alone, and music switched off by the player stays off.
void GameManager::muteAllButMusic() {
  AudioListener::setVolume(0);
  if (AudioSource* m = musicSource.get()) m->setIgnoreListenerVolume(true);
}

// Undoes the listener part of muteAllButMusic. The stored value is the 0 or 1 that
// checkSoundAndMusic wrote, so a player who switched the sound off gets silence back rather than
// full volume.
void GameManager::applyStoredSound() { AudioListener::setVolume(prefs().getFloat(keys::sound)); }

// ---- lifecycle ----

void GameManager::awake() {
  prefs().setInt(keys::CurrentLevelIndex, sceneNumber());
  if (load) engine().loadSceneAdditive(EnvironmentToLoad);
  setActiveIfSet(loadingScreen, true);
  startSequence(LoadingPanelMessagefunc(startLevelMessage), "LoadingPanelMessagefunc");
  // The source on this object replaces whatever the scene had set. This has to come before
  // checkSoundAndMusic below, which sets the volume of musicSource.
  musicSource.reset(getComponent<AudioSource>());
  if (AudioSource* m = musicSource.get())
    m->setLoop(true);
  else
    log::info("{}: no audio source on its object for the music", Component::describe());
  // Turns each stored setting into the matching switch code, which also brings the icons into
  // line. A stored value other than zero is written back as 1, so 0.4 would become 1.
  checkSoundAndMusic(prefs().getFloat(keys::music) != 0.0f ? 1 : 0);
  checkSoundAndMusic(prefs().getFloat(keys::sound) != 0.0f ? 3 : 2);
}

void GameManager::start() {
  // The flag lives in the settings store and outlasts the scene, so a skip made in an earlier
  // level would otherwise cancel this level's timed skip.
  prefs().setInt(keys::SkipPressed, 0);
  invoke("SkipPressed", _skipTimer);
  if (isCutscene) invoke("InstPanelON", CutsceneInstTime);
  // gameOverOptions and LevelClearOptions load a level while time is still stopped, so the new
  // level has to start the clock itself.
  Time::setTimeScale(1);
  // The level is heard from its first frame; the stored sound setting comes
  // back with the first resume from pause.
  AudioListener::setVolume(1.0f);
  if (AudioSource* click = buttonClickSource.get())
    buttonClickSource.reset(click->gameObject().getComponent<AudioSource>());
  Device::current().setKeepScreenAwake(true);
  if (AudioSource* own = getComponent<AudioSource>()) own->setLoop(true);
  prefs().setInt(keys::secondtime, 1);
}

void GameManager::update() {
  if (!backKeyPressed()) return;
  // The back key that no panel of the interface took: it pauses and resumes,
  // and does nothing over the clear and fail dialogues or the loading screen.
  if (shown(pauseDialogue)) {
    // Option 0 is the resume choice, so the back key restores time, sound and touch controls just
    // as that choice does.
    gamePausedOptions(0);
    return;
  }
  if (shown(levelClearDialogue) || shown(gameOverDialogue) || shown(loadingScreen)) return;
  gamePaused();
}

bool GameManager::backKeyPressed() const {
  // Escape, the pad's B or Start, when no screen or button of the interface
  // took it; without the interface's event system, the keys themselves.
  if (const auto* events = engine().service<EventSystem>()) return events->backPressed();
  const Input& in = input();
  return in.isKeyDown("escape") || in.gamepadButtonDown("start");
}

// ---- intro ----

void GameManager::InstPanelON() { setActiveIfSet(InstructionPanel, true); }

// Records that the intro has been skipped, so that the SkipPressed call still waiting on its timer
// does nothing when it comes due.
void GameManager::SkipPressedPlayerPref() { prefs().setInt(keys::SkipPressed, 1); }

// Called by the timer set in start. It skips the intro by firing the skip button's own click
// handlers, so the timed skip runs what a press on the button runs.
void GameManager::SkipPressed() {
  if (prefs().getInt(keys::SkipPressed) != 0) return;
  if (Button* b = _skip.get())
    b->onClick.invoke();
  else
    log::info("{}: no skip button to press", Component::describe());
}

// ---- sound ----

void GameManager::checkSoundAndMusic(int i) {
  // Codes 0 and 1 switch the music off and on, 2 and 3 the sound; other codes do nothing. Each
  // case changes the live volume, the stored setting and the icons together, and the three must
  // stay in step because awake rebuilds the first and last from the stored one. Music is switched
  // on its own source, sound on the listener.
  switch (i) {
    case 0:
      if (AudioSource* m = musicSource.get()) m->setVolume(0);
      prefs().setFloat(keys::music, 0.0f);
      showIcons(musicOnOff, false);
      break;
    case 1:
      if (AudioSource* m = musicSource.get()) m->setVolume(1);
      prefs().setFloat(keys::music, 1.0f);
      showIcons(musicOnOff, true);
      break;
    case 2:
      AudioListener::setVolume(0);
      prefs().setFloat(keys::sound, 0.0f);
      showIcons(soundOnOff, false);
      break;
    case 3:
      AudioListener::setVolume(1);
      prefs().setFloat(keys::sound, 1.0f);
      showIcons(soundOnOff, true);
      break;
    default:
      break;
  }
}

void GameManager::playClickSound() {
  if (AudioSource* s = buttonClickSource.get()) s->playOneShot(buttonClikSound);
}

void GameManager::playBarkingSound() {
  if (AudioSource* s = buttonClickSource.get()) s->playOneShot(barkingSound);
}

// ---- pause ----

void GameManager::gamePaused() {
  setActiveIfSet(pauseDialogue, true);
  playClickSound();
  muteAllButMusic();  // the music keeps playing under the dialogue
  setActiveIfSet(touchControlsRig, false);
  // gamePausedOptions has to undo this, the mute and the hidden controls, so a new effect added
  // here needs its counterpart there.
  Time::setTimeScale(0);
}

// Option 0 resumes, 1 restarts this level and 2 goes to scene 0. All three set time running and
// bring the stored sound back first, because gamePaused stopped both; another value only plays the
// click.
void GameManager::gamePausedOptions(int option) {
  playClickSound();
  switch (option) {
    case 0:
      Time::setTimeScale(1);
      applyStoredSound();
      setActiveIfSet(pauseDialogue, false);
      setActiveIfSet(touchControlsRig, true);
      break;
    case 1:
      Time::setTimeScale(1);
      setActiveIfSet(loadingScreen, true);
      applyStoredSound();
      engine().loadScene(sceneNumber());
      break;
    case 2:
      Time::setTimeScale(1);
      applyStoredSound();
      engine().loadScene(0);
      break;
    default:
      break;
  }
}

// ---- fail ----

void GameManager::gameOver() {
  // DogHazard tests whether this dialogue is active to avoid failing twice, so it must be shown
  // within this call and not later.
  setActiveIfSet(gameOverDialogue, true);
  muteAllButMusic();
  Time::setTimeScale(0);
}

// Option 0 replays the level and 1 goes to scene 0. Time and sound stay as gameOver left them; on
// a replay, start resets both.
void GameManager::gameOverOptions(int option1) {
  prefs().setInt(keys::LvlFailedAdCallDB, 1);
  playClickSound();
  if (option1 == 0) {
    setActiveIfSet(loadingScreen, true);
    engine().loadScene(sceneNumber());
  } else if (option1 == 1) {
    engine().loadScene(0);
  }
}

// ---- clear ----

void GameManager::LevelClear() { invoke("ClearLevel", callLevelClearTimer); }

// Runs callLevelClearTimer seconds after LevelClear, 5 by default. The level keeps moving until
// then, as time stops only here.
void GameManager::ClearLevel() {
  setActiveIfSet(levelClearDialogue, true);
  Time::setTimeScale(0);
  muteAllButMusic();
  // Every clear counts, also that of a level cleared before.
  addToInt(prefs(), keys::levelsClearedDog, 1);
}

void GameManager::LevelClearOptions(int option2) {
  prefs().setInt(keys::LvlFailedAdCallDB, 1);
  playClickSound();
  switch (option2) {
    case 0: {
      // Levels follow each other by build number, so level scene 12 leads to 13; the check below
      // catches the end of the list.
      const int next = sceneNumber() + 1;
      if (!flow::inBuildList(engine(), next)) {
        // Nothing to load: the dialogue stays up for replay or home rather
        // than leaving the player under a loading screen that never lifts.
        log::error("{}: there is no scene {} after this level in the build list", Component::describe(),
                   next);
        break;
      }
      setActiveIfSet(loadingScreen, true);
      startSequence(LoadingPanelMessagefunc(nextLevelMessage), "LoadingPanelMessagefunc");
      engine().loadScene(next);
      break;
    }
    case 1:
      setActiveIfSet(loadingScreen, true);
      startSequence(LoadingPanelMessagefunc(startLevelMessage), "LoadingPanelMessagefunc");
      engine().loadScene(sceneNumber());
      break;
    case 2:
      setActiveIfSet(loadingScreen, true);
      // Going home uses the loadAsync sequence, which is also given the image to fill, where the
      // other two choices call loadScene directly.
      startSequence(loadAsync(0), "loadAsync");
      break;
    default:
      break;
  }
}

// ---- loading ----

Task GameManager::LoadingPanelMessagefunc(std::vector<std::string> messageArray) {
  // The argument is already a copy, so moving it on leaves startLevelMessage and nextLevelMessage
  // intact for another run.
  return flow::loadingMessageSequence(std::move(messageArray), loadingPaneltext, loadingPanelMessageCounter);
}

Task GameManager::loadAsync(int sceneIndex) {
  return flow::loadBehindLoadingScreen(*this, sceneIndex, loadingScreen, imageToFill, false);
}

bool GameManager::InternetStatus() const { return Device::current().internetReachable(); }

}  // namespace at
