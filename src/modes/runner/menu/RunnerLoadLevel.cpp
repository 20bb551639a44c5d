/*
 * Each of the three requests, load, restart and open a link, runs in two steps. The first calls
 * begin for the shared effects and schedules the second by name after loadDelay; the matching
 * Execute method then does the work.
 */
#include "modes/runner/menu/RunnerLoadLevel.h"

#include "modes/runner/RunnerSupport.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"

namespace at {

AT_REGISTER(RunnerLoadLevel)

void RunnerLoadLevel::describe(Type<RunnerLoadLevel>& t) {
  using L = RunnerLoadLevel;
  t.field("loadDelay", &L::loadDelay)
      .range(0, 3600)
      .field("urlName", &L::urlName)
      .field("levelName", &L::levelName)
      .sceneName()
      .field("soundLoad", &L::soundLoad)
      .field("soundSourceTag", &L::soundSourceTag)
      .field("soundSource", &L::soundSource)
      .field("loadAnimation", &L::loadAnimation)
      .field("transition", &L::transition)
      .op("LoadLevel", &L::LoadLevel)
      .op("RestartLevel", &L::RestartLevel)
      .op("LoadURL", &L::LoadURL)
      .op("ExecuteLoadLevel", &L::ExecuteLoadLevel)
      .op("ExecuteRestartLevel", &L::ExecuteRestartLevel)
      .op("ExecuteLoadURL", &L::ExecuteLoadURL);
}

void RunnerLoadLevel::start() {
  // A source already assigned is kept; the tag is just the fallback.
  if (!soundSource && !soundSourceTag.empty()) soundSource.reset(runner::findTagged(soundSourceTag));
}

void RunnerLoadLevel::begin(bool sceneChange) {
  // The delay runs on game time, so a request made while the game is paused at scale 0 would never
  // be carried out without this.
  Time::setTimeScale(1);
  if (AudioSource* source = runner::audioSourceOf(soundSource.get()); source && soundLoad)
    source->playOneShot(soundLoad);
  if (Animation* a = loadAnimation.get(); a && !a->clips.empty()) a->play();
  // Opening a link leaves the scene in place, so no transition is created to cover it.
  if (sceneChange && transition) engine().instantiate(transition);
}

void RunnerLoadLevel::LoadLevel() {
  begin(true);
  // The method is given by name, so renaming ExecuteLoadLevel means changing this string and its
  // op in describe too.
  invoke("ExecuteLoadLevel", loadDelay);
}

void RunnerLoadLevel::RestartLevel() {
  begin(true);
  invoke("ExecuteRestartLevel", loadDelay);
}

void RunnerLoadLevel::LoadURL() {
  begin(false);
  invoke("ExecuteLoadURL", loadDelay);
}

void RunnerLoadLevel::ExecuteLoadLevel() {
  // Found out just after the delay, when the sound and transition have already started.
  if (levelName.empty()) {
    log::error("RunnerLoadLevel on {}: no levelName to load", gameObject().path());
    return;
  }
  engine().loadScene(levelName);
}

void RunnerLoadLevel::ExecuteRestartLevel() {
  Scene* s = gameObject().scene();
  // Reloads the scene this object belongs to, which need not be the active one; the active scene's
  // name serves when the object has none.
  engine().loadScene(s ? s->name() : engine().activeSceneName());
}

void RunnerLoadLevel::ExecuteLoadURL() { Device::current().openURL(urlName); }

}  // namespace at
