/*
 * Replaces the text of the label on its own object once, at start, with the string that fits the
 * device's platform family.
 */
#include "modes/runner/RunnerTextByPlatform.h"

#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(RunnerTextByPlatform)

void RunnerTextByPlatform::describe(Type<RunnerTextByPlatform>& t) {
  t.field("computerText", &RunnerTextByPlatform::computerText)
      .field("mobileText", &RunnerTextByPlatform::mobileText)
      .field("consoleText", &RunnerTextByPlatform::consoleText);
}

void RunnerTextByPlatform::start() {
  // The label must sit on this same object; without one, the error is logged and nothing else
  // happens.
  auto* label = getComponent<Text>();
  if (!label) {
    log::error("RunnerTextByPlatform on {}: no label on the object", gameObject().path());
    return;
  }
  switch (Device::current().platformFamily()) {
    case PlatformFamily::Desktop:
      label->setText(computerText);
      break;
    case PlatformFamily::Mobile:
      label->setText(mobileText);
      break;
    case PlatformFamily::Console:
      label->setText(consoleText);
      break;
    // An unrecognised family keeps the text the label already has.
    case PlatformFamily::Other:
      break;
  }
}

}  // namespace at
