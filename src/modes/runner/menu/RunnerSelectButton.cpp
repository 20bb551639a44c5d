/*
 * Each time the component is enabled, it makes selectedButton the event system's selected object,
 * so a reopened screen gets its focus back.
 */
#include "modes/runner/menu/RunnerSelectButton.h"

#include "platform/engine/Engine.h"
#include "platform/ui/EventSystem.h"

namespace at {

AT_REGISTER(RunnerSelectButton)

void RunnerSelectButton::describe(Type<RunnerSelectButton>& t) {
  t.field("selectedButton", &RunnerSelectButton::selectedButton);
}

void RunnerSelectButton::onEnable() { EventSystem::of(engine()).setSelected(selectedButton.get()); }

}  // namespace at
