#pragma once
// A runner menu button's scene change: it restores the normal game speed,
// plays its sound, covers the screen with the transition and, a moment
// later, loads a scene by name, reloads this one, or opens a web link.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Animation;

class RunnerLoadLevel : public Component {
  AT_COMPONENT(RunnerLoadLevel, Component)
 public:
  static void describe(Type<RunnerLoadLevel>& t);

  float loadDelay = 1;  // seconds of game time
  std::string urlName;
  std::string levelName;
  AudioClip soundLoad;
  std::string soundSourceTag = "GameController";
  Ref<GameObject> soundSource;
  Ref<Animation> loadAnimation;  // played when the change starts
  TemplateRef transition;

  void start() override;

  void LoadLevel();
  void RestartLevel();
  void LoadURL();
  void ExecuteLoadLevel();
  void ExecuteRestartLevel();
  void ExecuteLoadURL();

 private:
  void begin(bool sceneChange);
};

}  // namespace at
