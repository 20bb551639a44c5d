/*
 * Copies the engine's load progress into the Image beside it each frame, doing nothing without
 * one.
 */
#include "core/flow/LoadingBar.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(LoadingBar)

void LoadingBar::update() {
  auto* fill = getComponent<Image>();
  if (!fill) return;
  fill->setFillAmount(engine().asyncLoadProgress().value_or(1.0f));
}

}  // namespace at
