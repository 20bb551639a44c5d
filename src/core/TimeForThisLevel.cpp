#include "core/TimeForThisLevel.h"

#include "core/GameControllerNEW.h"

namespace at {

AT_REGISTER(TimeForThisLevel)

void TimeForThisLevel::describe(Type<TimeForThisLevel>& t) {
  t.field("timeOfLevel", &TimeForThisLevel::timeOfLevel);
}

void TimeForThisLevel::start() {
  // Scenes without the transport level controller (dog levels) keep their own clock.
  if (auto* controller = GameControllerNEW::instance.get()) controller->presentLevelTimer = timeOfLevel;
}

}  // namespace at
