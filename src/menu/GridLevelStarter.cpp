/*
 * Finds the configured scene's build number, starts its load and then brings up the loading
 * screen. That order leaves the level screen in place when the load fails at once.
 */
#include "menu/GridLevelStarter.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(GridLevelStarter)

void GridLevelStarter::describe(Type<GridLevelStarter>& t) {
  t.field("sceneName", &GridLevelStarter::sceneName)
      .sceneName()
      .field("sceneNumber", &GridLevelStarter::sceneNumber)
      .sceneNumber()
      .field("menu", &GridLevelStarter::menu)
      .op("StartLevel", &GridLevelStarter::StartLevel);
}

int GridLevelStarter::targetScene() const {
  if (!sceneName.empty()) {
    SceneSource* source = engine().sceneSource();
    auto index = source ? source->indexOf(sceneName) : std::nullopt;
    // A name that is set but not found ends here with -1; sceneNumber is not tried instead.
    if (!index) {
      log::error("{}: there is no scene \"{}\" in the build list", Component::describe(), sceneName);
      return -1;
    }
    return *index;
  }
  if (sceneNumber < 0) log::error("{}: neither sceneName nor sceneNumber is set", Component::describe());
  return sceneNumber;
}

void GridLevelStarter::StartLevel() {
  const int scene = targetScene();
  if (scene < 0) return;
  auto load = engine().loadSceneAsync(scene);
  if (load->failed) return;  // the engine has said why; the level screen stays
  // An assigned menu takes precedence over the live instance, which serves when none is set.
  mainMenuController* m = menu ? menu.get() : mainMenuController::_instance.get();
  if (!m) {
    log::error("{}: no menu controller to show the loading screen", Component::describe());
    return;
  }
  m->showLoadingScreen();
}

}  // namespace at
