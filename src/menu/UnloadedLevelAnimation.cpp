/*
 * Reads five progress counters from the settings once, at start, and sets off the animation of at
 * most one level button per mode. The career button has its tween animations played directly. The
 * other modes go through animateNext in a fixed order, and its result decides whether the next
 * mode gets its turn.
 */
#include "menu/UnloadedLevelAnimation.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenAnimation.h"

namespace at {

AT_REGISTER(UnloadedLevelAnimation)

void UnloadedLevelAnimation::describe(Type<UnloadedLevelAnimation>& t) {
  t.field("CarrierLevelButtons", &UnloadedLevelAnimation::CarrierLevelButtons)
      .field("ParkingLevelButtons", &UnloadedLevelAnimation::ParkingLevelButtons)
      .field("DogModeLevelButtons", &UnloadedLevelAnimation::DogModeLevelButtons)
      .field("StuntLevelButtons", &UnloadedLevelAnimation::StuntLevelButtons)
      .field("CarWashLevelButtons", &UnloadedLevelAnimation::CarWashLevelButtons);
}

void UnloadedLevelAnimation::start() {
  SettingsStore& p = engine().prefs();

  // Career: the counter starts at 1, so the newest open level is the entry before it.
  const int career = p.getInt("levelsCleared");
  // A counter of 5 picks entry 4. Zero, a negative counter or one past the array picks nothing,
  // and the other modes still get their turn.
  if (career >= 1 && career - 1 < static_cast<int>(CarrierLevelButtons.size())) {
    if (GameObject* b = CarrierLevelButtons[static_cast<size_t>(career - 1)].get()) {
      auto animations = b->getComponents<TweenAnimation>();
      if (animations.empty())
        log::error("{}: career button {} has no tween animation", Component::describe(), b->path());
      // A button may carry several tween animations, and all of them are played.
      for (TweenAnimation* a : animations) a->play();
    }
  }

  // The other modes' counters start at 0: the entry at the counter is the
  // next level to play. One counter past its array ends the later modes too.
  if (!animateNext(ParkingLevelButtons, p.getInt("levelsClearedParking"), "ParkingLevelButtons")) return;
  if (!animateNext(DogModeLevelButtons, p.getInt("levelsClearedDog"), "DogModeLevelButtons")) return;
  if (!animateNext(StuntLevelButtons, p.getInt("levelsClearedStunt"), "StuntLevelButtons")) return;
  animateNext(CarWashLevelButtons, p.getInt("levelsClearedCarWash"), "CarWashLevelButtons");
}

bool UnloadedLevelAnimation::animateNext(std::vector<Ref<GameObject>>& buttons, int counter,
                                         const char* field) {
  // With four buttons, counters 0 to 3 pick an entry and 4 returns false.
  if (counter < 0 || counter >= static_cast<int>(buttons.size())) return false;
  GameObject* b = buttons[static_cast<size_t>(counter)].get();
  // An entry left empty is no reason to stop: true lets start go on to the next mode.
  if (!b) return true;
  if (auto* manager = b->getComponent<TweenAnimationGroup>())
    manager->setEnabled(true);
  else
    log::error("{}: {} entry {} ({}) has no TweenAnimationGroup", Component::describe(), field, counter,
               b->path());
  return true;
}

}  // namespace at
