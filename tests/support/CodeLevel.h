#pragma once
// The engine of a level-controller test: a build list made in code, the
// level's scene loaded, the plugins a level controller calls (misc, audio),
// objects made by hand and time stepped in 1/60 s frames. The log is quiet
// while it lives: the controllers report what a test leaves out on purpose.
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Plugin.h"
#include "platform/engine/SceneSource.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "support/Frames.h"

namespace testsupport {

struct CodeLevel {
  CodeLevel(std::shared_ptr<at::SceneSource> scenes, int scene) {
    at::log::setEcho(false);
    engine.setSceneSource(std::move(scenes));
    engine.loadSceneNow(scene);
    at::installPlugin(engine, "misc");
    at::installPlugin(engine, "audio");
  }
  ~CodeLevel() { at::log::setEcho(true); }
  CodeLevel(const CodeLevel&) = delete;
  CodeLevel& operator=(const CodeLevel&) = delete;

  // An object of the level, inactive unless asked (so that its components
  // are set before their creation step).
  at::GameObject& object(const std::string& name, at::GameObject* parent = nullptr, bool active = false) {
    auto& o = engine.createObject(name, parent);
    o.setActive(active);
    return o;
  }

  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }

  at::SettingsStore& prefs() { return engine.prefs(); }
  static bool shown(const at::Ref<at::GameObject>& o) { return o && o->activeSelf(); }
  float timeScale() const { return static_cast<float>(engine.time().timeScale); }
  float master() const { return at::Audio::current().masterVolume(); }

  at::Engine engine;
};

}  // namespace testsupport
