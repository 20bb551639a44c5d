/*
 * On each enable, hides every listed object and then shows the one at the chosen index.
 */
#include "world/ChangeSkyBox.h"

namespace at {

AT_REGISTER(ChangeSkyBox)

void ChangeSkyBox::describe(Type<ChangeSkyBox>& t) {
  t.field("directionalHelp", &ChangeSkyBox::directionalHelp)
      .field("directionalHelpNo", &ChangeSkyBox::directionalHelpNo);
}

void ChangeSkyBox::onEnable() {
  for (auto& entry : directionalHelp)
    if (entry) entry->setActive(false);
  // An index outside the list leaves everything hidden: with three entries, both -1 and 3 show
  // nothing.
  if (directionalHelpNo < 0 || directionalHelpNo >= static_cast<int>(directionalHelp.size())) return;
  if (auto& chosen = directionalHelp[static_cast<size_t>(directionalHelpNo)]) chosen->setActive(true);
}

}  // namespace at
