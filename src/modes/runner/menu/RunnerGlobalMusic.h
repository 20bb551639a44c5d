#pragma once
// Keeps the runner's music object alive from one runner scene to the next,
// so that the music does not start over on every run; the copy that the
// next scene brings removes itself. A scene that brings no copy (the main
// game's menu) ends the music, since the player has left the runner.
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RunnerGlobalMusic : public Component {
  AT_COMPONENT(RunnerGlobalMusic, Component)
 public:
  static void describe(Type<RunnerGlobalMusic>& t);

  std::string musicTag = "Music";
  float instanceTime = 0;  // real time of creation: the oldest copy stays

  void awake() override;
  void update() override;

 private:
  int sceneHandle_ = -1;  // the scene that last brought a copy
};

}  // namespace at
