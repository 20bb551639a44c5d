#pragma once
// Starts the scene that a level button of the second, third or fourth grid
// names (the menu controller has an operation only for the career grid). Put
// it on the button and wire the button's click to "StartLevel": the level
// screen gives way to the menu's loading screen with its messages, and the
// scene loads asynchronously.
#include <string>

#include "menu/mainMenuController.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class GridLevelStarter : public Component {
  AT_COMPONENT(GridLevelStarter, Component)
 public:
  static void describe(Type<GridLevelStarter>& t);

  // The scene to start: by name when `sceneName` is set, else by number.
  std::string sceneName;
  int sceneNumber = -1;
  // The menu whose loading screen covers the load; empty: the live menu.
  Ref<mainMenuController> menu;

  // The build-list number of the configured scene, or -1 (with a log line).
  int targetScene() const;
  void StartLevel();
};

}  // namespace at
