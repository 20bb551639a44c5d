/*
 * Finds a component's scene number, checks numbers against the scene source, and runs a background
 * load as a coroutine that updates a progress bar once per frame.
 */
#include "core/flow/SceneLoading.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneSource.h"
#include "platform/log/Log.h"
#include "platform/ui/Graphic.h"

namespace at::flow {

bool inBuildList(const Engine& engine, int index) {
  const SceneSource* source = engine.sceneSource();
  return source && index >= 0 && index < source->sceneCount();
}

int sceneNumberOf(const Component& owner) {
  const Scene* s = owner.gameObject().scene();
  // A negative build index marks a scene without a number of its own, so the active scene's is
  // used.
  if (s && s->buildIndex() >= 0) return s->buildIndex();
  return engine().activeSceneIndex();
}

Task loadBehindLoadingScreen(const Component& owner, int index, const Ref<GameObject>& loadingScreen,
                             const Ref<Image>& fill, bool fullOnceLoaded) {
  if (!inBuildList(engine(), index)) {
    log::error("{}: loadAsync: there is no scene {} in the build list", owner.describe(), index);
    co_return;
  }
  if (GameObject* screen = loadingScreen.get()) screen->setActive(true);
  auto progress = engine().loadSceneAsync(index);
  // The loop is skipped when no progress object comes back, and a failed load ends it too; the
  // loading screen then stays up.
  while (progress && !progress->isDone && !progress->failed) {
    if (Image* bar = fill.get()) bar->setFillAmount(progress->progress);
    co_await NextFrame();
  }
  // The loop exits before copying the final progress, so the bar could otherwise stop short of
  // full.
  if (fullOnceLoaded && progress && !progress->failed)
    if (Image* bar = fill.get()) bar->setFillAmount(1.0f);
}

}  // namespace at::flow
