/*
 * Reads the stored "CurrentLevelIndex" once at start and switches two level-data objects in
 * opposition.
 */
#include "core/flow/CheckLevel.h"

#include "core/flow/SceneRefs.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"

namespace at {

AT_REGISTER(CheckLevel)

void CheckLevel::describe(Type<CheckLevel>& t) {
  t.field("StartLevelsData", &CheckLevel::StartLevelsData).field("OffroadData", &CheckLevel::OffroadData);
}

void CheckLevel::start() {
  const bool startLevels = usesStartLevels(engine().prefs().getInt("CurrentLevelIndex"));
  // Both objects are set explicitly, whatever state the scene left them in: index 12 turns
  // StartLevelsData off and OffroadData on.
  flow::setActive(*this, StartLevelsData, "StartLevelsData", startLevels);
  flow::setActive(*this, OffroadData, "OffroadData", !startLevels);
}

}  // namespace at
