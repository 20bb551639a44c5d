/*
 * At start, reads which set is due from the settings store, activates that one and deactivates the
 * others, then stores the index of the following set.
 */
#include "modes/runner/RunnerSwitchObjects.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace at {

AT_REGISTER(RunnerSwitchObjects)

void RunnerSwitchObjects::describe(Type<RunnerSwitchObjects>& t) {
  t.field("switchObjects", &RunnerSwitchObjects::switchObjects)
      .field("switchIndex", &RunnerSwitchObjects::switchIndex)
      .field("savedKey", &RunnerSwitchObjects::savedKey);
}

void RunnerSwitchObjects::start() {
  if (switchObjects.empty()) return;
  SettingsStore& prefs = engine().prefs();
  // The field's value is used when nothing is stored yet.
  switchIndex = prefs.getInt(savedKey, switchIndex);
  const int count = static_cast<int>(switchObjects.size());
  // A stored index from a scene with more sets starts the turn again.
  if (switchIndex < 0 || switchIndex >= count) {
    log::error("RunnerSwitchObjects on {}: stored set {} is not one of the {} sets; set 0 is shown",
               gameObject().path(), switchIndex, count);
    switchIndex = 0;
  }
  for (int i = 0; i < count; ++i)
    if (GameObject* o = switchObjects[static_cast<size_t>(i)].get()) o->setActive(i == switchIndex);
  // Stored at once, not at the end of the run, and wrapped at the last set: with three sets,
  // showing 1 stores 2 and showing 2 stores 0. The field switchIndex keeps the set on show.
  prefs.setInt(savedKey, switchIndex + 1 < count ? switchIndex + 1 : 0);
}

}  // namespace at
