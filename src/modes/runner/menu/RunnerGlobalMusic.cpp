/*
 * Keeps one tagged music object across scene loads. A new copy that finds an older one hands it
 * the current scene's handle and destroys itself; the survivor destroys itself once the active
 * scene's handle differs from the one it holds.
 */
#include "modes/runner/menu/RunnerGlobalMusic.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace at {

AT_REGISTER(RunnerGlobalMusic)

void RunnerGlobalMusic::describe(Type<RunnerGlobalMusic>& t) {
  t.field("musicTag", &RunnerGlobalMusic::musicTag).field("instanceTime", &RunnerGlobalMusic::instanceTime);
}

namespace {
int handleOf(const Scene* s) { return s ? s->handle() : -1; }
}  // namespace

void RunnerGlobalMusic::awake() {
  instanceTime = static_cast<float>(Time::realtimeSinceStartup());
  const int here = handleOf(engine().activeScene());
  for (GameObject* o : engine().findAllWithTag(musicTag)) {
    if (o == &gameObject()) continue;
    auto* kept = o->getComponent<RunnerGlobalMusic>();
    // A smaller time means an older copy, and a tie also counts as older: a copy made at 41.5 s
    // gives way to one from 3 s.
    if (!kept || kept->instanceTime > instanceTime) continue;
    // Without this the kept copy's update would see a handle it does not know and end the music.
    kept->sceneHandle_ = here;
    // Out of sight at once, so that nothing finds this copy before it goes.
    gameObject().setTag("Untagged");
    gameObject().setActive(false);
    engine().destroy(&gameObject());
    return;
  }
  sceneHandle_ = here;
  gameObject().dontDestroyOnLoad();
}

void RunnerGlobalMusic::update() {
  if (gameObject().destroyed()) return;
  if (handleOf(engine().activeScene()) != sceneHandle_) engine().destroy(&gameObject());
}

}  // namespace at
