/*
 * Two independent components that reveal route objects. CheckPointSystem picks a level number at
 * start and shows that level's group after a delay, while ActivateLastCheckPoint acts as soon as
 * its own object is enabled.
 */
#include "world/CheckPointSystem.h"

#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/store/SettingsStore.h"
#include "shared/SavedKeys.h"

namespace at {

AT_REGISTER(CheckPointSystem)

void CheckPointSystem::describe(Type<CheckPointSystem>& t) {
  t.field("CheckPointsOfLevels", &CheckPointSystem::CheckPointsOfLevels)
      .field("currentlev", &CheckPointSystem::currentlev)
      .op("turnonarrows", &CheckPointSystem::turnonarrows);
}

void CheckPointSystem::start() {
  // A level of another grid that flies or drives in the port town (it has a
  // number of its own) is none of the career's routes: they stay hidden and
  // its own time stands.
  if (const GameControllerNEW* game = GameControllerNEW::instance.get(); game && game->levelNumber != 0) {
    // Zero matches no group, so turnonarrows shows nothing even if it is called by name.
    currentlev = 0;
    return;
  }
  currentlev = engine().prefs().getInt(keys::CurrentLevel, 0);
  invoke("turnonarrows", kArrowsDelay);
}

void CheckPointSystem::turnonarrows() {
  // Level numbers count from 1 and the list from 0: level 3 takes entry 2, while level 0 gives -1
  // and falls through to the log line. An empty entry ends there too.
  const int index = currentlev - 1;
  GameObject* group = index >= 0 && index < static_cast<int>(CheckPointsOfLevels.size())
                          ? CheckPointsOfLevels[static_cast<size_t>(index)].get()
                          : nullptr;
  if (!group) {
    log::info("{}: no route arrows for level {}", describe(), currentlev);
    return;
  }
  group->setActive(true);
}

AT_REGISTER(ActivateLastCheckPoint)

void ActivateLastCheckPoint::describe(Type<ActivateLastCheckPoint>& t) {
  t.field("finalDistenation", &ActivateLastCheckPoint::finalDistenation);
}

void ActivateLastCheckPoint::onEnable() {
  if (!finalDistenation) {
    log::error("{}: finalDistenation is not set", describe());
    return;
  }
  // Shown before the trigger is looked up, so a destination without a collider on its first child
  // still appears, though the error is logged.
  finalDistenation->setActive(true);
  Transform* trigger = finalDistenation->transform().child(0);
  Collider* volume = trigger ? trigger->gameObject().getComponent<Collider>() : nullptr;
  if (!volume) {
    log::error("{}: the final destination has no trigger collider on its first child", describe());
    return;
  }
  // Enabled explicitly because activating the object does not switch on a collider that is itself
  // disabled.
  volume->setEnabled(true);
}

}  // namespace at
