#include "menu/LevelButton.h"

#include "core/flow/SceneRefs.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"

namespace at {

AT_REGISTER(LevelButtonBase)
AT_REGISTER(LevelButton)
AT_REGISTER(LevelButtonDog)
AT_REGISTER(LevelButtonParking)

void LevelButtonBase::describe(Type<LevelButtonBase>& t) {
  t.field("levelIndex", &LevelButtonBase::levelIndex)
      .field("button", &LevelButtonBase::button)
      .field("text", &LevelButtonBase::text)
      .field("lockObj", &LevelButtonBase::lockObj)
      .field("mainMenuControllerInsl", &LevelButtonBase::mainMenuControllerInsl)
      .field("HoverImage", &LevelButtonBase::HoverImage);
}

void LevelButtonBase::onEnable() {
  const int counter = engine().prefs().getInt(progressKey());
  flow::setText(*this, text, "text", std::to_string(levelIndex));
  flow::setActive(*this, lockObj, "lockObj", lockedAt(counter));
  // The lock overlay stops touches; a locked button must not start its level
  // from the keyboard or the pad either.
  if (Button* b = button.get()) b->setInteractable(!lockedAt(counter));
  // The highlight is only ever switched on here; the scene decides its first state.
  if (counter > 0 && counter == levelIndex) {
    flow::setActive(*this, HoverImage, "HoverImage", true);
    // The keyboard and the pad start on the level to play next.
    if (Button* b = button.get()) b->select();
  }
}

}  // namespace at
